// Renders the README's screenshots headless, on the driven clock and a fixed
// random seed, as a player would reach each screen: the title with its first
// item under the mouse, a game in play with the cursor square on the board,
// and the score table.
//
//     render_screenshots OUTPUT_FOLDER      (the README's are in docs/)
//
// The game runs in a scratch folder of its own, so a Quorel.ini in the
// current folder never shows up in the pictures.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "platform/files.h"
#include "platform/test_control.h"
#include "platform/utf8_paths.h"
#include "state/game_state.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMostPasses = 3000;

void Pass() {
    AdvanceTestClock(16);
    RunPass();
}

bool PassUntil(bool (*done)()) {
    for (int i = 0; i < kMostPasses && !done(); ++i) Pass();
    return done();
}

bool FadeIsOver() { return game.flow.fadePulse.running == 0; }
bool TitleIsShown() { return game.screen == Screen::Title && FadeIsOver(); }

void ClickAt(int32_t x, int32_t y) {
    SetTestCursor(x, y);
    PushTestLeftClick();
    Pass();
}

void ClickTitleItem(int32_t item) {
    const MenuItem& entry = game.gfx.menuItems[static_cast<size_t>(item)];
    ClickAt(entry.x + entry.width / 2, entry.y + entry.height / 2);
    SetTestCursor(-1, -1);
}

bool Save(const fs::path& folder, const char* name) {
    const std::string path = (folder / name).string();
    if (!SaveFrameAsPng(path)) {
        std::fprintf(stderr, "render_screenshots: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

bool ShootTitle(const fs::path& folder) {
    if (!PassUntil(TitleIsShown)) return false;
    const MenuItem& start = game.gfx.menuItems[1];
    SetTestCursor(start.x + start.width / 2, start.y + start.height / 2);
    for (int i = 0; i < 30; ++i) Pass();  // the item brightens under the mouse
    return Save(folder, "title.png");
}

bool ShootGame(const fs::path& folder) {
    ClickTitleItem(1);
    if (!PassUntil([] { return game.screen == Screen::Play && FadeIsOver() && game.board.captionGlide.moving == 0; })) {
        return false;
    }
    for (int i = 0; i < 120; ++i) Pass();  // a couple of seconds off the clock
    const BoardState& board = game.board;
    const int32_t middle = (board.gridMax + 1) * board.cellWidth / 2;
    SetTestCursor(board.boardOriginX + middle, board.boardOriginY + middle);
    for (int i = 0; i < 10; ++i) Pass();
    return Save(folder, "game.png");
}

bool ShootScores(const fs::path& folder) {
    ClickAt(30, 510);  // the menu label
    SetTestCursor(-1, -1);
    if (!PassUntil(TitleIsShown)) return false;
    ClickTitleItem(3);
    if (!PassUntil([] { return game.screen == Screen::Scores && FadeIsOver(); })) return false;
    for (int i = 0; i < 60; ++i) Pass();
    return Save(folder, "scores.png");
}

fs::path MakeScratch() { return PathFromUtf8(MakeScratchFolder("quorel-shots")); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    const fs::path scratch = MakeScratch();
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (scratch.empty() || failure) {
        std::fprintf(stderr, "render_screenshots: no folder to work in\n");
        return 1;
    }
    fs::current_path(scratch);
    DriveTestRun(1000, 1236684612, 20261213);
    std::string error;
    if (!StartUp(true, error)) {
        std::fprintf(stderr, "render_screenshots: %s\n", error.c_str());
        return 1;
    }
    DiscardPendingEvents();
    const bool shot = ShootTitle(folder) && ShootGame(folder) && ShootScores(folder);
    ShutDown();
    fs::current_path(folder);
    fs::remove_all(scratch, failure);
    if (!shot) std::fprintf(stderr, "render_screenshots: a screen never came up\n");
    return shot ? 0 : 1;
}
