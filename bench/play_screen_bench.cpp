// The CPU cost of a play-screen pass on the heaviest board there is: 26 x 26
// cells, every one a stone, after game over, so that the pattern occurs at
// all 625 places and every one of them blinks, with background and grid on.
// Beside it, the same frame drawn straight through the platform layer with
// no game logic: background layers, grid, 676 stones, the tinted overlays,
// the texts, the target picture and the fade overlay. The ratio shows what
// the game's own work costs on top of its drawing.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "game/board.h"
#include "game/chapter.h"
#include "game/target.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "platform/test_control.h"
#include "state/game_state.h"

namespace {

bool StartHeaviestGameOver(benchmark::State& state) {
    auto directory = std::filesystem::temp_directory_path() / "quorel-bench";
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    SetTestClock(1000);
    std::string error;
    if (!StartUp(true, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    game.optionBackground = 1;
    game.optionRasterlines = 1;
    game.optionMusic = 0;
    game.gameMode = 0;
    StartGame();
    game.board.chapter = 40;
    NextChapter();
    FillBoard();
    const int32_t stone = game.gfx.stonePictures[0];
    for (int32_t i = 0; i <= game.board.lastCellIndex; ++i) game.board.board[static_cast<size_t>(i)].stone = stone;
    PrepareTarget();
    game.board.captionGlide.moving = 0;
    game.timeLeft = -1;
    game.board.gameRunning = false;
    game.board.gameOver = true;
    return true;
}

double ThreadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void DrawBareBackground() {
    const BackgroundLayers& background = game.gfx.background;
    DrawTexturedSprite(background.layer1, 0, 300, 128);
    DrawTexturedSprite(background.layer1, 0, -228, 128);
    DrawTexturedSprite(background.layer2, 0, 120, 130);
    DrawTexturedSprite(background.layer2, 0, -408, 130);
}

void DrawBareBoard() {
    const BoardState& board = game.board;
    const int32_t side = (board.gridMax + 1) * board.cellWidth;
    const int32_t grey = PackColour(0x33, 0x33, 0x33);
    OutlineBox(board.boardOriginX, board.boardOriginY, side, side, grey);
    for (int32_t i = 0; i <= board.gridMax; ++i) {
        DrawLine(board.boardOriginX, board.boardOriginY + i * 16, board.boardOriginX + side,
                 board.boardOriginY + i * 16, grey);
        DrawLine(board.boardOriginX + i * 16, board.boardOriginY, board.boardOriginX + i * 16,
                 board.boardOriginY + side, grey);
    }
    for (int32_t i = 0; i <= board.lastCellIndex; ++i) {
        const StoneCell& cell = board.board[static_cast<size_t>(i)];
        DrawTexturedSprite(cell.stone, static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y), 200);
    }
}

// Each of the 625 places lights its nine cells.
void DrawBareOverlays() {
    const BoardState& board = game.board;
    const int32_t tinted = game.gfx.tintedPictures[0];
    for (int32_t m = 0; m <= game.target.lastMatchIndex; ++m) {
        const StoneCell& entry = board.board[static_cast<size_t>(m)];
        for (int32_t d = 0; d < 9; ++d) {
            const int32_t x = board.boardOriginX + (entry.matchColumn + d % 3) * 16;
            const int32_t y = board.boardOriginY + (entry.matchRow + d / 3) * 16;
            DrawTexturedSprite(tinted, x, y, 200);
        }
    }
}

void DrawBareFrame() {
    ClearBackBuffer(0);
    BeginTexturedPass();
    DrawBareBackground();
    DrawBareBoard();
    DrawTexturedSprite(game.target.targetImage, 458, 472, 200);
    DrawBareOverlays();
    DrawBigText(8, 500, "menu", 96);
    DrawBigText(185, 436, "GAME OVER", 200);
    DrawSmallText(8, 6, "Chapter 41", 96);
    DrawSmallText(398, 6, "60 Seconds", 96);
    DrawBigText(-1, 500, "123456", 96);
    DrawTexturedSprite(game.flow.fadeOverlay, 0, 0, 0);
    EndTexturedPass();
    PresentFrame(false);
}

void GamePass() {
    AdvanceTestClock(16);
    RunPass();
}

void BM_PlayScreenPassHeaviestBoard(benchmark::State& state) {
    if (!StartHeaviestGameOver(state)) return;
    for (auto _ : state) GamePass();
    ShutDown();
}

void BM_BareDrawsOfTheSameFrame(benchmark::State& state) {
    if (!StartHeaviestGameOver(state)) return;
    for (auto _ : state) DrawBareFrame();
    ShutDown();
}

// Both frames in turn, timed on this thread's CPU clock, so the ratio is
// taken under the same conditions.
void BM_PlayScreenAgainstBareDraws(benchmark::State& state) {
    if (!StartHeaviestGameOver(state)) return;
    double gameTime = 0.0;
    double bareTime = 0.0;
    for (auto _ : state) {
        const double start = ThreadCpuMicroseconds();
        GamePass();
        const double middle = ThreadCpuMicroseconds();
        DrawBareFrame();
        gameTime += middle - start;
        bareTime += ThreadCpuMicroseconds() - middle;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["game_us"] = gameTime / frames;
    state.counters["bare_us"] = bareTime / frames;
    state.counters["ratio"] = bareTime > 0.0 ? gameTime / bareTime : 0.0;
    ShutDown();
}

}  // namespace

BENCHMARK(BM_PlayScreenPassHeaviestBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDrawsOfTheSameFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayScreenAgainstBareDraws)->Unit(benchmark::kMicrosecond);
