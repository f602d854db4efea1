#pragma once

#include "bytes.h"
#include "messages.h"
#include "record.h"
#include "session.h"

#include <optional>
#include <string>
#include <vector>

namespace ktr90 {

// The wizard's exchange with the devices, apart from the screen: the nonce and key of the
// latest request, the reply bodies of the listed devices, which devices answered in clear
// (an older firmware), whether the next apply is enciphered, the record buffer of the
// apply and whether it was acknowledged. Holds no Qt type.
class WizardSession
{
public:
    WizardSession(RandomSource &random, const SessionKeyConstant &constant);

    // Forgets the listed replies, draws a new nonce and returns the discovery request.
    Bytes beginDiscovery();
    // Classifies one datagram of a search. Every datagram counts, before any other test:
    // only a reply that begins with the signature in clear marks its device as an older
    // firmware (see noteDeviceMac).
    ClassifiedReply classify(ByteSpan datagram);
    // The MAC of a record just decoded: after a reply in clear it is noted once as a
    // device that answers in clear.
    void noteDeviceMac(const std::string &mac);
    // How often `mac` was noted as answering in clear.
    int plainRepliesFrom(const std::string &mac) const;
    const std::vector<std::string> &plainReplyMacs() const { return m_plainReplyMacs; }

    // A list started afresh without a new search: forgets the listed replies and the
    // devices that answered in clear (a benchmark keeps its list bounded with it).
    void forgetListed()
    {
        m_replies.clear();
        m_plainReplyMacs.clear();
    }

    // The reply bodies of the listed devices, by 0-based list row.
    void storeReply(ByteSpan body) { m_replies.add(Bytes(body.begin(), body.end())); }
    const Bytes *reply(int row) const;
    std::size_t replyCount() const { return m_replies.size(); }

    // A device was selected: enciphered unless it answered in clear.
    void selectDevice(bool answersInClear) { m_encipherApply = !answersInClear; }
    bool enciphersApply() const { return m_encipherApply; }

    // Writes `values` into the record buffer and returns the request, enciphered under a
    // new nonce unless the selected device answers in clear; nullopt when a text cannot be
    // converted (no request goes out).
    std::optional<Bytes> buildApply(const ApplyValues &values);
    // A datagram during the apply's wait: the latest one decides.
    void noteApplyReply(ByteSpan datagram) { m_acknowledged = isAcknowledgement(datagram); }
    bool acknowledged() const { return m_acknowledged; }

    const SessionNonce &nonce() const { return m_nonce; }
    const SessionKey &key() const { return m_key; }
    // The record buffer lives for the run: octets an apply does not write keep what an
    // earlier apply wrote there.
    const RecordBuilder &builder() const { return m_builder; }

private:
    void newNonce();

    RandomSource &m_random;
    SessionKeyConstant m_constant;
    SessionNonce m_nonce{};
    SessionKey m_key{};
    ReplyStore m_replies;
    std::vector<std::string> m_plainReplyMacs;
    bool m_skipMacRecord = false;
    bool m_encipherApply = true;
    bool m_acknowledged = false;
    RecordBuilder m_builder;
};

} // namespace ktr90
