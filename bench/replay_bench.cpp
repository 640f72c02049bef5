// What replays cost. A main-loop pass of a game in play while it is
// recorded, beside the same pass unrecorded: the difference is all a player
// could notice of the recording. And the re-simulation of the golden
// replays in a session without devices, as `quorel --verify` runs it: the
// counter "x_realtime" is how many times faster than they were played they
// are checked (at least 1000 is the aim), "waits_per_s" how many passes
// (and pause frames) a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/replays.h"
#include "game/chapter.h"
#include "platform/test_control.h"
#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "scores/replay_files.h"
#include "state/game_state.h"

namespace {

void EnterScratchFolder() {
    auto directory = std::filesystem::temp_directory_path() / "quorel-bench";
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
}

// A pass of a game in play with the mouse moving over the board, recorded
// or not: the difference is all a player could notice of the recording.
void PlayPass(benchmark::State& state, bool recorded) {
    EnterScratchFolder();
    std::string error;
    if (!StartUp(true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DiscardPendingEvents();
    game.optionBackground = 1;
    game.optionMusic = 0;
    if (recorded) BeginRecording();
    StartGame();
    int32_t x = 0;
    for (auto _ : state) {
        SetTestCursor(201 + x++ % 112, 216);  // a cursor record every pass
        PushTestMouseMotion();
        RunPass();
    }
    if (recorded) {
        state.counters["bytes_per_pass"] = static_cast<double>(game.replay.record.steps.size()) /
                                           std::max<uint32_t>(game.replay.record.waits, 1);
    }
    ReleaseTestInput();
    ShutDown();
}

void BM_PlayPassUnrecorded(benchmark::State& state) { PlayPass(state, false); }
void BM_PlayPassRecorded(benchmark::State& state) { PlayPass(state, true); }

Replay GoldenReplay(const std::string& name) {
    const auto bytes = ReadReplayFileBytes(std::string(QUOREL_GOLDEN_REPLAYS) + "/" + name + ".qrp");
    if (!bytes) return {};
    ReplayRead read = ReadReplayFile(*bytes);
    return read.replay ? *read.replay : Replay{};
}

void BM_CheckGoldenReplay(benchmark::State& state, const char* name) {
    EnterScratchFolder();
    StartUpForChecking();
    const Replay replay = GoldenReplay(name);
    if (replay.waits == 0) {
        state.SkipWithError("the golden replay cannot be read");
        ShutDownChecking();
        return;
    }
    double playedSeconds = 0.0;
    double waits = 0.0;
    for (auto _ : state) {
        const ReplayVerdict verdict = CheckReplay(replay);
        if (!verdict.matches) state.SkipWithError(verdict.difference.c_str());
        playedSeconds += verdict.playedMs / 1000.0;
        waits += verdict.waits;
    }
    state.counters["x_realtime"] = benchmark::Counter(playedSeconds, benchmark::Counter::kIsRate);
    state.counters["waits_per_s"] = benchmark::Counter(waits, benchmark::Counter::kIsRate);
    ShutDownChecking();
}

}  // namespace

BENCHMARK(BM_PlayPassUnrecorded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayPassRecorded)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CheckGoldenReplay, long_120_seconds, "long-120-seconds")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckGoldenReplay, plain_60_seconds, "plain-60-seconds")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckGoldenReplay, pause_60_wired, "pause-60-wired")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckGoldenReplay, wired_90, "wired-90")->Unit(benchmark::kMillisecond);
