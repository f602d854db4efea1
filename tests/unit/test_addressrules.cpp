/*
 * Checks the rules that decide whether a static address may be sent to a device. Each table row is
 * parsed, passed to checkStaticAddressing and compared with two separate verdicts: a refusal,
 * which names the value at fault, and a warning, which does not stop the sending. A second table
 * tests isContiguousMask by itself.
 */
#include "addressrules.h"

#include <gtest/gtest.h>

#include <string>

namespace ktr90 {
namespace {

// Expected verdicts worked out by hand from the subnet arithmetic (RFC 950 masks, RFC 3021
// for /31), not from the code.
struct AddressingCase
{
    const char *ip;
    const char *mask;
    const char *gateway;
    const char *refusedFor; // the value the refusal names ("ip", "mask"), or nullptr when it may go
    bool warned;
};

// GoogleTest prints a failing case through this operator, which it finds because it stands in the
// namespace of the type.
std::ostream &operator<<(std::ostream &os, const AddressingCase &c)
{
    return os << c.ip << '/' << c.mask << " via " << c.gateway;
}

class StaticAddressing : public ::testing::TestWithParam<AddressingCase>
{
};

TEST_P(StaticAddressing, RefusesWhatMakesADeviceUnreachableAndWarnsOfAFarGateway)
{
    const AddressingCase &c = GetParam();
    // The parse results are dereferenced unchecked, so each address in the table must be strict
    // dotted decimal.
    const StaticAddressCheck check =
        checkStaticAddressing(*parseIpv4Strict(c.ip), *parseIpv4Strict(c.mask), *parseIpv4Strict(c.gateway));
    if (c.refusedFor) {
        ASSERT_TRUE(check.refusal) << "should be refused";
        EXPECT_EQ(check.refusal->rfind(std::string(c.refusedFor) + ": ", 0), 0u) << *check.refusal;
    } else {
        EXPECT_FALSE(check.refusal) << *check.refusal;
    }
    // Compared for refused rows too: those in the table expect no warning beside the refusal.
    EXPECT_EQ(check.warning.has_value(), c.warned) << check.warning.value_or("no warning");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticAddressing,
    ::testing::Values(AddressingCase{"192.168.1.20", "255.255.255.0", "192.168.1.1", nullptr, false},
                      AddressingCase{"192.168.1.20", "255.255.255.0", "0.0.0.0", nullptr, false},
                      AddressingCase{"0.0.0.0", "255.255.255.0", "192.168.1.1", "ip", false},
                      AddressingCase{"255.255.255.255", "255.255.255.0", "192.168.1.1", "ip", false},
                      AddressingCase{"192.168.1.0", "255.255.255.0", "192.168.1.1", "ip", false},
                      AddressingCase{"192.168.1.255", "255.255.255.0", "192.168.1.1", "ip", false},
                      AddressingCase{"10.1.2.3", "255.0.255.0", "10.1.2.1", "mask", false},
                      AddressingCase{"10.1.2.3", "255.255.255.1", "10.1.2.1", "mask", false},
                      // 10.0.0.128/25: .128 is its network address, .127 a host of the lower half
                      AddressingCase{"10.0.0.128", "255.255.255.128", "10.0.0.129", "ip", false},
                      AddressingCase{"10.0.0.127", "255.255.255.128", "10.0.0.1", "ip", false},
                      AddressingCase{"10.0.0.126", "255.255.255.128", "10.0.0.1", nullptr, false},
                      // /31 and /32 have no network or broadcast address to avoid
                      AddressingCase{"10.0.0.0", "255.255.255.254", "10.0.0.1", nullptr, false},
                      AddressingCase{"10.0.0.1", "255.255.255.254", "10.0.0.0", nullptr, false},
                      AddressingCase{"10.0.0.7", "255.255.255.255", "0.0.0.0", nullptr, false},
                      // a gateway another subnet holds is sent, with a warning
                      AddressingCase{"192.168.1.20", "255.255.255.0", "192.168.2.1", nullptr, true},
                      AddressingCase{"172.16.5.4", "255.255.0.0", "172.16.200.1", nullptr, false},
                      AddressingCase{"172.16.5.4", "255.255.0.0", "172.17.0.1", nullptr, true}));

TEST(SubnetMask, OneBitsMustComeFirst)
{
    const std::pair<const char *, bool> masks[] = {
        {"0.0.0.0", true},          {"128.0.0.0", true},       {"255.255.255.0", true},  {"255.255.255.252", true},
        {"255.255.255.255", true},  {"255.0.255.0", false},    {"0.255.255.255", false}, {"255.255.254.255", false},
        {"255.255.255.253", false}, {"127.255.255.255", false}};
    for (const auto &[text, contiguous] : masks)
        EXPECT_EQ(isContiguousMask(*parseIpv4Strict(text)), contiguous) << text;
}

} // namespace
} // namespace ktr90
