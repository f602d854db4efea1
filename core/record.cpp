/*
 * Looks up regulatory domains and reads single fields out of a discovery reply body. The
 * RecordReader methods find a field through bodyOffset, which adds the reply head to the table's
 * offset. The numeric accessors rely on a prior holds(), while text() limits itself to what the
 * body has.
 */
#include "record.h"

#include <algorithm>

namespace ktr90 {

namespace {

std::size_t bodyOffset(Field f)
{
    return kReplyHeadSize + fieldSpec(f).offset;
}

} // namespace

// ---- regulatory domains -------------------------------------------------------------

const DomainInfo *findDomain(std::uint8_t code)
{
    for (const auto &d : kDomains) {
        if (d.code == code)
            return &d;
    }
    return nullptr;
}

// The label must match exactly, case included: "Japan" does not find "Japan(All)". The result
// points into the constant table, so it stays valid.
const DomainInfo *findDomainByLabel(std::string_view label)
{
    for (const auto &d : kDomains) {
        if (d.label == label)
            return &d;
    }
    return nullptr;
}

// ---- RecordReader -------------------------------------------------------------------

bool RecordReader::holds(Field f) const
{
    const FieldSpec &entry = fieldSpec(f);
    if (entry.kind == FieldKind::Text)
        return true;
    // Channel has offset 60, thus body octet 84, and is held from a body size of 85 on.
    return m_body.size() >= bodyOffset(f) + entry.width;
}

std::array<std::uint8_t, 4> RecordReader::ipv4(Field f) const
{
    std::array<std::uint8_t, 4> out{};
    std::copy_n(m_body.begin() + static_cast<std::ptrdiff_t>(bodyOffset(f)), out.size(), out.begin());
    return out;
}

std::array<std::uint8_t, 6> RecordReader::mac() const
{
    std::array<std::uint8_t, 6> out{};
    std::copy_n(m_body.begin() + static_cast<std::ptrdiff_t>(bodyOffset(Field::MacAddress)), out.size(), out.begin());
    return out;
}

std::uint8_t RecordReader::octet(Field f) const
{
    return m_body[bodyOffset(f)];
}

std::string RecordReader::text(Field f) const
{
    const std::size_t start = bodyOffset(f);
    if (start >= m_body.size())
        return {};
    // Cuts the field at the body's end: HostName starts at 36, so a 40-octet body gives at most 4
    // characters.
    const std::size_t end = std::min(start + fieldSpec(f).width, m_body.size());
    std::string out;
    // A text may fill its field with no NUL, so end is what stops the loop then.
    for (std::size_t i = start; i < end && m_body[i] != 0; ++i)
        out += static_cast<char>(m_body[i]);
    return out;
}

ByteSpan RecordReader::octets(Field f) const
{
    return m_body.subspan(bodyOffset(f), fieldSpec(f).width);
}

} // namespace ktr90
