/*
 * Runs RC4 over octet buffers: rc4Init mixes the key into the permutation S, and rc4Crypt steps
 * through it, so successive calls on one state continue the same keystream. rc4Apply uses a state
 * of its own, so the same key restarts the same keystream and a second pass restores the data.
 */
#include "rc4.h"

#include <utility>

namespace ktr90 {

void rc4Init(CipherState &state, ByteSpan key)
{
    for (std::uint32_t i = 0; i < 256; ++i)
        state.S[i] = i;
    state.x = 0;
    state.y = 0;
    // Without a key S stays in plain order; returning here keeps key[k] from reading an empty
    // span.
    if (key.empty())
        return;
    std::uint32_t j = 0;
    std::size_t k = 0;
    for (std::uint32_t i = 0; i < 256; ++i) {
        j = (j + state.S[i] + key[k]) & 0xFF;
        std::swap(state.S[i], state.S[j]);
        if (++k == key.size())
            k = 0;
    }
}

void rc4Crypt(CipherState &state, const std::uint8_t *in, std::uint8_t *out, int count)
{
    std::uint32_t x = state.x;
    std::uint32_t y = state.y;
    auto &S = state.S;
    for (int t = 0; t < count; ++t) {
        x = (x + 1) & 0xFF;
        y = (y + S[x]) & 0xFF;
        std::swap(S[x], S[y]);
        // S must already be swapped here. in[t] is read before out[t] is written, which lets both
        // be one buffer.
        out[t] = static_cast<std::uint8_t>(in[t] ^ S[(S[x] + S[y]) & 0xFF]);
    }
    state.x = x;
    state.y = y;
}

Bytes rc4Apply(ByteSpan key, ByteSpan data)
{
    Bytes out(data.size());
    CipherState state;
    rc4Init(state, key);
    // The count is an int, so data must not exceed its range.
    rc4Crypt(state, data.data(), out.data(), static_cast<int>(data.size()));
    secureWipe(&state, sizeof state);
    return out;
}

} // namespace ktr90
