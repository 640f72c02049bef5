// Packing and unpacking speed of the protected container's stream: on the
// settings file as the game saves it at every exit, and on 1 MiB of mixed
// content that exercises long offsets and every token kind.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "mixed_bytes.h"
#include "scores/container_stream.h"
#include "scores/settings_payload.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes& SettingsInput() {
    static const Bytes input = SettingsPayloadBytes(DefaultSettingsContent());
    return input;
}

const Bytes& MixedMiB() {
    static const Bytes input = [] {
        std::mt19937 random(1234);
        return MixedBytes(random, size_t{1} << 20);
    }();
    return input;
}

void Pack(benchmark::State& state, const Bytes& input) {
    for (auto _ : state) benchmark::DoNotOptimize(PackStream(input));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
    state.counters["ratio"] = static_cast<double>(PackStream(input).size()) / static_cast<double>(input.size());
}

void Unpack(benchmark::State& state, const Bytes& input) {
    const Bytes packed = PackStream(input);
    for (auto _ : state) benchmark::DoNotOptimize(UnpackStream(packed, static_cast<uint32_t>(input.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

void BM_PackSettingsFile(benchmark::State& state) { Pack(state, SettingsInput()); }
void BM_UnpackSettingsFile(benchmark::State& state) { Unpack(state, SettingsInput()); }
void BM_PackMixedMiB(benchmark::State& state) { Pack(state, MixedMiB()); }
void BM_UnpackMixedMiB(benchmark::State& state) { Unpack(state, MixedMiB()); }

}  // namespace

BENCHMARK(BM_PackSettingsFile);
BENCHMARK(BM_UnpackSettingsFile);
BENCHMARK(BM_PackMixedMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackMixedMiB)->Unit(benchmark::kMillisecond);
