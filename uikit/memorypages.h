#pragma once

#include <cstddef>

namespace ktr90 {

// Makes every page under [begin, begin + bytes) present and writable in one request to the
// system, so that writing the range afterwards stops at none of them. A page first written
// otherwise stops the writer once each, and on some machines (virtual machines above all)
// that stop costs many times the write itself: a freshly made megabyte took 2.5 ms to fill
// page by page here, and 0.1 ms to prepare. The memory's contents do not change, and the
// pages at either end are taken whole. False when the system would not (it is older than
// Linux 5.14, or the range is not memory the caller may write); writing then works as before.
bool prepareForWriting(void *begin, std::size_t bytes);

} // namespace ktr90
