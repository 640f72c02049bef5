// Renders screenshots headless, on the driven clock and a fixed random seed,
// reaching each screen as a player would, through the same passes, clicks
// and keys as the test suite (tests/driven/driven_game.h).
//
//     render_screenshots OUTPUT_FOLDER                 the README's three
//     render_screenshots --every-screen OUTPUT_FOLDER  every screen and moment of play
//
// The README's are the title with its first item under the mouse, a game in
// play with the cursor square on the board, and the score table (they live in
// docs/). Every screen adds, each from a fresh start with the background on:
// a hovered title item, the settings, a score page and the highlighted
// newest row, the name entry, both info pages and their cross-fade, the
// pause, a solved chapter with its bonus text, game over with every match
// blinking, the largest board and the target picture of every pattern size.
//
// The game runs in a scratch folder of its own, so a Quorel.ini in the
// current folder never shows up in the pictures.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "driven/driven_game.h"
#include "flow/screen_flow.h"
#include "game/board.h"
#include "game/chapter.h"
#include "game/target.h"
#include "gfx/animated.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/test_control.h"
#include "platform/utf8_paths.h"
#include "state/game_state.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMostPasses = 3000;
constexpr int32_t kDate = 1236684612;

fs::path outputFolder;

bool TitleIsShown() { return game.screen == Screen::Title && FadeIsOver(); }

bool Saved(const std::string& path, bool written) {
    if (!written) std::fprintf(stderr, "render_screenshots: cannot write %s\n", path.c_str());
    if (written) std::printf("%s\n", path.c_str());
    return written;
}

bool Save(const char* name) {
    const std::string path = (outputFolder / (std::string(name) + ".png")).string();
    return Saved(path, SaveFrameAsPng(path));
}

// The README's three, one after another in one game.

bool ShootTitle() {
    if (!PassUntil(TitleIsShown, kMostPasses)) return false;
    const MenuItem& start = game.gfx.menuItems[1];
    SetTestCursor(start.x + start.width / 2, start.y + start.height / 2);
    Passes(30);  // the item brightens under the mouse
    return Save("title");
}

bool ShootGame() {
    ClickTitleItem(1);
    if (!PassUntil([] { return game.screen == Screen::Play && FadeIsOver() && ClockCounts(); }, kMostPasses)) {
        return false;
    }
    Passes(120);  // a couple of seconds off the clock
    const BoardState& board = game.board;
    const int32_t middle = (board.gridMax + 1) * board.cellWidth / 2;
    SetTestCursor(board.boardOriginX + middle, board.boardOriginY + middle);
    Passes(10);
    return Save("game");
}

bool ShootScores() {
    ClickAt(30, 510);  // the menu label
    SetTestCursor(-1, -1);
    if (!PassUntil(TitleIsShown, kMostPasses)) return false;
    ClickTitleItem(3);
    if (!PassUntil([] { return game.screen == Screen::Scores && FadeIsOver(); }, kMostPasses)) return false;
    Passes(60);
    return Save("scores");
}

bool ShootReadmePictures() {
    std::string error;
    if (!StartDrivenGame(1000, kDate, 20261213, error)) {
        std::fprintf(stderr, "render_screenshots: %s\n", error.c_str());
        return false;
    }
    const bool shot = ShootTitle() && ShootGame() && ShootScores();
    ShutDown();
    ReleaseTestRun();
    return shot;
}

// Every screen, each from a fresh start on the title.

bool ShootHoveredItem() {
    const MenuItem& item = game.gfx.menuItems[2];
    SetTestCursor(item.x + 40, item.y + 20);
    Passes(20);
    return Save("screen_title_hovered");
}

bool ShootSettings() {
    if (!OpenTitleItem(2)) return false;
    SetTestCursor(240, 190);  // on the stone set's left arrow
    Passes(10);
    return Save("screen_settings");
}

// A new row far down the table: its page opens, its row pulses.
bool ShootScorePages() {
    ScoreTable& table = game.scores.ScoreTables[0];
    table[0].entryScore = 2500;
    table[0].entryDate = 1700000000;
    table[100] = {"Newcomer", 2500, 12, 1700000000, "", 0, 0};
    game.screens.HighlightDate = 1700000000;
    if (!OpenTitleItem(3)) return false;
    const int32_t newestPage = game.ScorePage;
    game.ScorePage = 0;
    SetTestCursor(200, 200);
    Passes(12);
    if (!Save("screen_scores_page_1")) return false;
    game.ScorePage = newestPage;
    SetTestCursor(-1, -1);
    Passes(12);
    return Save("screen_scores_highlighted_row");
}

bool ShootNameEntry() {
    game.board.score = 5000;
    game.board.chapter = 9;
    BeginNameEntry();
    for (char c : std::string("Halvor")) Type(c);
    Passes(20);
    return Save("screen_name_entry");
}

bool ShootInfoPages() {
    if (!OpenTitleItem(4)) return false;
    Passes(30);
    if (!Save("screen_info_page_0")) return false;
    ClickAt(490, 510);  // the page arrow
    SetTestCursor(-1, -1);
    Passes(12);
    if (!Save("screen_info_cross_fade")) return false;
    Passes(60);
    return Save("screen_info_page_1");
}

// Sixteen frames darken the screen; the key typed then lightens it again.
// The darkest frame is kept.
bool ShootPause() {
    if (!PlayFromTitle(0, false)) return false;
    Passes(30);
    SetTestWaitAdvance(17);
    ScheduleTestCharacter(Now() + 17 * 20, 'x');
    LimitFrameCapture(16);
    PushTestCharacter('p');
    Pass();
    return Save("screen_pause");
}

bool ShootSolvedChapter() {
    if (!PlayFromTitle(1, false)) return false;
    ClickSquare({game.target.targetColumn, game.target.targetRow});
    Passes(6);
    return Save("game_solved_with_bonus");
}

bool ShootGameOver() {
    if (!PlayFromTitle(0, false)) return false;
    game.timeLeft = 0;
    if (!PassUntil([] { return game.board.gameOver; }, 200, 100)) return false;
    Passes(60);
    return Save("game_over_matches_blinking");
}

bool ShootLargestBoard() {
    if (!PlayFromTitle(2, false)) return false;
    game.board.chapter = 40;
    NextChapter();
    FillBoard();
    PrepareTarget();
    if (!PassUntil(ClockCounts)) return false;
    Passes(60);
    return Save("game_board_26x26");
}

// Each pattern size's picture, shown at 4 x its 48 x 48 pixels side by side.
bool ShootTargetPictures() {
    constexpr int32_t kZoom = 4;
    constexpr int32_t kSide = 48 * kZoom;
    constexpr int32_t kSizes = 5;
    game.gameMode = 3;
    StartGame();
    std::vector<uint32_t> sheet(static_cast<size_t>(kSide) * kSizes * kSide, 0);
    for (int32_t size = 2; size < 2 + kSizes; ++size) {
        game.board.patternSize = size;
        game.board.gridMax = 12;
        FillBoard();
        PrepareTarget();
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                sheet[static_cast<size_t>(y) * kSizes * kSide + (size - 2) * kSide + x] =
                    static_cast<uint32_t>(ImagePixel(game.target.targetImage, x / kZoom, y / kZoom));
            }
        }
    }
    const std::string path = (outputFolder / "game_target_pictures.png").string();
    return Saved(path, SavePixelsAsPng(path, sheet, kSizes * kSide, kSide));
}

bool ShootFromTheTitle(bool (*shoot)()) {
    std::error_code ignored;
    fs::remove("Quorel.ini", ignored);  // each scene starts as a first run does
    std::string error;
    if (!StartDrivenGame(1000, kDate, 12345, error)) {
        std::fprintf(stderr, "render_screenshots: %s\n", error.c_str());
        return false;
    }
    game.optionBackground = 1;
    const bool shot = PassUntil(FadeIsOver) && shoot();
    ShutDown();
    ReleaseTestRun();
    return shot;
}

bool ShootEveryScreen() {
    const std::vector<bool (*)()> scenes{ShootHoveredItem,  ShootSettings,      ShootScorePages,    ShootNameEntry,
                                         ShootInfoPages,    ShootPause,         ShootSolvedChapter, ShootGameOver,
                                         ShootLargestBoard, ShootTargetPictures};
    bool all = true;
    for (bool (*scene)() : scenes) all = ShootFromTheTitle(scene) && all;
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    const bool everyScreen = argc == 3 && std::string(argv[1]) == "--every-screen";
    if (argc != 2 && !everyScreen) {
        std::fprintf(stderr, "usage: render_screenshots [--every-screen] OUTPUT_FOLDER\n");
        return 2;
    }
    outputFolder = fs::absolute(argv[argc - 1]);
    const fs::path scratch = PathFromUtf8(MakeScratchFolder("quorel-shots"));
    std::error_code failure;
    fs::create_directories(outputFolder, failure);
    if (scratch.empty() || failure) {
        std::fprintf(stderr, "render_screenshots: no folder to work in\n");
        return 1;
    }
    fs::current_path(scratch);
    const bool shot = everyScreen ? ShootEveryScreen() : ShootReadmePictures();
    fs::current_path(outputFolder);
    fs::remove_all(scratch, failure);
    if (!shot) std::fprintf(stderr, "render_screenshots: a screen never came up\n");
    return shot ? 0 : 1;
}
