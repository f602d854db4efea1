// What writing a megabyte of new memory costs (the window's backing store in the first
// frame): page by page, as a plain write meets each page, against the pages made ready in
// one request first (prepareForWriting). Each iteration maps fresh memory and lets it go.
#include "controlstable.h"
#include "memorypages.h"

#include <sys/mman.h>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr std::size_t kBackingStoreBytes = std::size_t(ktr90::kDesignWidth) * ktr90::kDesignHeight * 4;

template<bool prepare> void fillNewMemory(benchmark::State &state)
{
    for (auto _ : state) {
        void *memory = ::mmap(nullptr, kBackingStoreBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            state.SkipWithError("no memory could be mapped");
            return;
        }
        if constexpr (prepare) {
            if (!ktr90::prepareForWriting(memory, kBackingStoreBytes)) {
                state.SkipWithError("the system does not prepare pages for writing");
                ::munmap(memory, kBackingStoreBytes);
                return;
            }
        }
        std::memset(memory, 0x5a, kBackingStoreBytes);
        benchmark::ClobberMemory();
        ::munmap(memory, kBackingStoreBytes);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kBackingStoreBytes));
}

void BM_FillNewMemoryPageByPage(benchmark::State &state)
{
    fillNewMemory<false>(state);
}
BENCHMARK(BM_FillNewMemoryPageByPage)->Unit(benchmark::kMicrosecond);

void BM_FillNewMemoryPreparedForWriting(benchmark::State &state)
{
    fillNewMemory<true>(state);
}
BENCHMARK(BM_FillNewMemoryPreparedForWriting)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
