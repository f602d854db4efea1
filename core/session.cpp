#include "session.h"

#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

namespace ktr90 {

SessionKey deriveSessionKey(const SessionNonce &nonce, const SessionKeyConstant &constant)
{
    SessionKey key{};
    for (std::size_t i = 0; i < 8; ++i) {
        key[i] = static_cast<std::uint8_t>(nonce[i] ^ static_cast<std::uint8_t>(~constant[i]));
        key[i + 8] = static_cast<std::uint8_t>(~constant[i]);
    }
    return key;
}

std::optional<SessionKeyConstant> parseSessionKeyConstant(std::string_view hex)
{
    if (hex.size() != 16)
        return std::nullopt;
    SessionKeyConstant c{};
    for (std::size_t i = 0; i < 8; ++i) {
        const int hi = hexDigitValue(hex[2 * i]);
        const int lo = hexDigitValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        c[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return c;
}

std::string formatSessionKeyConstant(const SessionKeyConstant &constant)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (auto octet : constant) {
        out += digits[octet >> 4];
        out += digits[octet & 0x0F];
    }
    return out;
}

void SystemRandom::fill(std::span<std::uint8_t> out)
{
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("the system random source failed");
        }
        done += static_cast<std::size_t>(n);
    }
}

SessionNonce drawNonce(RandomSource &random)
{
    SessionNonce nonce{};
    for (auto &octet : nonce) {
        std::uint8_t candidate = 255;
        while (candidate == 255)
            random.fill({&candidate, 1});
        octet = candidate;
    }
    return nonce;
}

} // namespace ktr90
