// The CPU cost of one main-loop pass, run headless. Every pass is given a
// queued event so that it never sits out the 15 ms event wait: what is left
// is the work a pass does, as while the mouse moves. The minimised pass runs
// the same clocks and music but draws and presents nothing; set beside the
// shown pass it tells what a hidden game still costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "platform/test_control.h"
#include "state/game_state.h"

namespace {

void OnePass(benchmark::State& state, bool background, bool minimised = false) {
    auto directory = std::filesystem::temp_directory_path() / "quorel-bench";
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    std::string error;
    if (!StartUp(true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DiscardPendingEvents();
    game.optionBackground = background ? 1 : 0;
    game.optionMusic = 0;
    SetTestWindowHidden(minimised);
    for (auto _ : state) {
        PushTestMouseMotion();
        RunPass();
    }
    ReleaseTestInput();
    ShutDown();
}

void BM_MainLoopPass(benchmark::State& state) { OnePass(state, true); }
void BM_MainLoopPassWithoutBackground(benchmark::State& state) { OnePass(state, false); }
void BM_MainLoopPassWhileMinimised(benchmark::State& state) { OnePass(state, true, true); }

}  // namespace

BENCHMARK(BM_MainLoopPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainLoopPassWithoutBackground)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainLoopPassWhileMinimised)->Unit(benchmark::kMicrosecond);
