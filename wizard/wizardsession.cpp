/*
 * Holds one nonce and the key derived from it: a search or an enciphered apply replaces the pair,
 * and classifying a reply reads it. Each classified reply also decides whether the next decoded
 * MAC is noted, so classify() must run before noteDeviceMac(). A new search drops the listed
 * bodies but keeps the noted MACs.
 */
#include "wizardsession.h"

#include <algorithm>

namespace ktr90 {

WizardSession::WizardSession(RandomSource &random, const SessionKeyConstant &constant)
    : m_random(random), m_constant(constant)
{
}

void WizardSession::newNonce()
{
    m_nonce = drawNonce(m_random);
    m_key = deriveSessionKey(m_nonce, m_constant);
}

Bytes WizardSession::beginDiscovery()
{
    m_replies.clear();
    newNonce();
    const auto request = buildDiscoveryRequest(m_nonce);
    return Bytes(request.begin(), request.end());
}

ClassifiedReply WizardSession::classify(ByteSpan datagram)
{
    ClassifiedReply reply = classifyReply(datagram, m_nonce, m_key);
    m_skipMacRecord = !reply.plainSignature;
    return reply;
}

void WizardSession::noteDeviceMac(const std::string &mac)
{
    if (m_skipMacRecord)
        return;
    m_plainReplyMacs.push_back(mac);
    // One note per reply in clear: further calls add nothing until classify() sees another.
    m_skipMacRecord = true;
}

int WizardSession::plainRepliesFrom(const std::string &mac) const
{
    return int(std::count(m_plainReplyMacs.begin(), m_plainReplyMacs.end(), mac));
}

const Bytes *WizardSession::reply(int row) const
{
    // The store counts from 1, so row 0 reads body 1; a negative row returns null before the
    // unsigned cast.
    return row < 0 ? nullptr : m_replies.body(std::size_t(row) + 1);
}

std::optional<Bytes> WizardSession::buildApply(const ApplyValues &values)
{
    // Failing here leaves the nonce and key as they were.
    if (!m_builder.write(values))
        return std::nullopt;
    if (!m_encipherApply)
        return buildPlainApply(m_builder.record());
    // Every enciphered request has a nonce of its own; the discovery's key is gone.
    newNonce();
    return buildEncipheredApply(m_builder.record(), m_nonce, m_constant);
}

} // namespace ktr90
