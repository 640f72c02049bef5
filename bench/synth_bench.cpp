// The music player's synthesizer rendering the whole tune offline. The
// counter "x_realtime" is how many times faster than real time it renders
// on one core: 200 or more keeps the music under half a percent of a core.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/audio_assets.h"
#include "media/synth/synth.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr std::size_t kCallbackFrames = 1024;  // what the sound output asks for at a time

void BM_SynthWholeTune(benchmark::State& state) {
    AssetBytes tune = TuneImage();
    Synth synth;
    SynthOpen(synth, kRate);
    std::vector<float> buffer(kCallbackFrames * 2);
    double tuneSeconds = 0.0;
    for (auto _ : state) {
        SynthStart(synth, tune.data(), tune.size());
        int64_t frames = SynthTuneFrames(synth);
        for (int64_t done = 0; done < frames; done += kCallbackFrames) {
            SynthRender(synth, buffer.data(), kCallbackFrames);
        }
        benchmark::DoNotOptimize(buffer.data());
        tuneSeconds += static_cast<double>(frames) / kRate;
    }
    state.counters["x_realtime"] = benchmark::Counter(tuneSeconds, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SynthWholeTune)->Unit(benchmark::kMillisecond)->MinTime(2.0);
