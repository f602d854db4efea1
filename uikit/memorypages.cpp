/*
 * Rounds a byte range out to whole pages and asks the kernel to populate them for writing with one
 * madvise call.
 */
#include "memorypages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace ktr90 {

bool prepareForWriting(void *begin, std::size_t bytes)
{
    if (bytes == 0)
        return true;
    static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(pageSize - 1);
    // With 4096-byte pages, 100 bytes at 5000 give first 4096 and end 8192.
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + bytes + pageSize - 1) & ~(pageSize - 1);
    return ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE) == 0;
}

} // namespace ktr90
