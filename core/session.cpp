/*
 * Builds a 16-octet session key from a nonce and a shared constant, converts that constant to and
 * from hex, and draws nonces from whichever RandomSource the caller passes.
 */
#include "session.h"

#include "hex.h"

#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

namespace ktr90 {

SessionKey deriveSessionKey(const SessionNonce &nonce, const SessionKeyConstant &constant)
{
    SessionKey key{};
    for (std::size_t i = 0; i < 8; ++i) {
        // With nonce octet 0x01 and constant octet 0x4B, NOT gives 0xB4, so key[i] is 0xB5 and
        // key[i + 8] is 0xB4.
        key[i] = static_cast<std::uint8_t>(nonce[i] ^ static_cast<std::uint8_t>(~constant[i]));
        key[i + 8] = static_cast<std::uint8_t>(~constant[i]);
    }
    return key;
}

std::optional<SessionKeyConstant> parseSessionKeyConstant(std::string_view hex)
{
    SessionKeyConstant c{};
    if (!readHexPairs(hex, c))
        return std::nullopt;
    return c;
}

std::string formatSessionKeyConstant(const SessionKeyConstant &constant)
{
    return hexText(constant);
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
        // getrandom may return fewer octets than asked, so the next call continues behind those
        // already filled.
        done += static_cast<std::size_t>(n);
    }
}

SessionNonce drawNonce(RandomSource &random)
{
    SessionNonce nonce{};
    for (auto &octet : nonce) {
        // Starting at the excluded value forces at least one draw.
        std::uint8_t candidate = 255;
        while (candidate == 255)
            random.fill({&candidate, 1});
        octet = candidate;
    }
    return nonce;
}

} // namespace ktr90
