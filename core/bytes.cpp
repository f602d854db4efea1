/*
 * Zeroes memory through a volatile pointer, which makes each store observable behaviour.
 */
#include "bytes.h"

namespace ktr90 {

void secureWipe(void *data, std::size_t size)
{
    volatile auto *p = static_cast<volatile std::uint8_t *>(data);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

} // namespace ktr90
