// Throughput of the hashing and cipher code that runs per datagram and per pass through
// the WEP page. QCryptographicHash is measured beside our MD5 as a yardstick only.
#include "md5.h"
#include "rc4.h"
#include "wepkeys.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <benchmark/benchmark.h>

namespace {

ktr90::Bytes input(std::int64_t size)
{
    ktr90::Bytes data(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return data;
}

void BM_Md5(benchmark::State &state)
{
    const ktr90::Bytes data = input(state.range(0));
    for (auto _ : state) {
        ktr90::Md5Digest digest = ktr90::md5(data);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Md5)->Arg(64)->Arg(1024)->Arg(64 * 1024);

void BM_QtMd5(benchmark::State &state)
{
    const ktr90::Bytes data = input(state.range(0));
    const QByteArrayView view(data.data(), static_cast<qsizetype>(data.size()));
    for (auto _ : state) {
        QByteArray digest = QCryptographicHash::hash(view, QCryptographicHash::Md5);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QtMd5)->Arg(64)->Arg(1024)->Arg(64 * 1024);

// One datagram's worth, as the protocol uses it: key schedule, keystream, wipe.
void BM_Rc4Apply(benchmark::State &state)
{
    const ktr90::Bytes data = input(state.range(0));
    const ktr90::Bytes key = input(16);
    for (auto _ : state) {
        ktr90::Bytes out = ktr90::rc4Apply(key, data);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Rc4Apply)->Arg(1024)->Arg(64 * 1024);

// The keystream alone, without the per-datagram key schedule.
void BM_Rc4Crypt(benchmark::State &state)
{
    const ktr90::Bytes data = input(state.range(0));
    const ktr90::Bytes key = input(16);
    ktr90::Bytes out(data.size());
    ktr90::CipherState cipher;
    ktr90::rc4Init(cipher, key);
    for (auto _ : state) {
        ktr90::rc4Crypt(cipher, data.data(), out.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Rc4Crypt)->Arg(1024)->Arg(64 * 1024);

// One pass through the WEP page with a full-length passphrase: 0 digests for 64 bits,
// 4 for 128 bits, 8 for 256 bits.
void BM_MakeWepKeyTexts(benchmark::State &state)
{
    const ktr90::WepMode mode = ktr90::kWepModes[static_cast<std::size_t>(state.range(0))];
    const std::string passphrase = "correct horse battery staple 123";
    for (auto _ : state) {
        auto keys = ktr90::makeWepKeyTexts(mode, passphrase);
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(BM_MakeWepKeyTexts)->ArgName("mode")->Arg(1)->Arg(2)->Arg(3);

} // namespace

BENCHMARK_MAIN();
