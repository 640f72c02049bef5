/*
 * Carries out the GameDriver helpers on the global game state. Waits are PassUntil loops checked
 * with ASSERT_TRUE, and the board helpers read or rewrite game.board cells through CellIndex.
 * StartGameDirectly sets the mode and caption option before StartGame, then moves the menu label
 * and waits out the fade and then the clock.
 */
#include "game_driver.h"

#include "flow/screen_flow.h"
#include "game/board.h"
#include "game/chapter.h"
#include "platform/sound.h"

void GameDriver::SetUp() {
    HeadlessGame::SetUp();
    game.optionBackground = 0;
}

// An ASSERT in a helper only returns from it; the calling test goes on unless it checks for a
// fatal failure, as ASSERT_NO_FATAL_FAILURE does.
void GameDriver::WaitForFade() { ASSERT_TRUE(PassUntil(FadeIsOver)); }

void GameDriver::ChooseTitleItem(int32_t item) { ASSERT_TRUE(OpenTitleItem(item)); }

void GameDriver::StartGameFromTitle(int32_t gameMode, bool chapterinfo) {
    ASSERT_TRUE(PlayFromTitle(gameMode, chapterinfo)) << "a game of mode " << gameMode << " with its clock counting";
}

void GameDriver::StartGameDirectly(int32_t gameMode, bool chapterinfo) {
    game.gameMode = gameMode;
    game.optionChapterinfo = chapterinfo ? 1 : 0;
    StartGame();
    MoveMenuLabel(true);
    WaitForFade();
    WaitForClock();
}

void GameDriver::WaitForClock() { ASSERT_TRUE(PassUntil(ClockCounts)); }

std::vector<SquarePosition> GameDriver::PatternPlaces() {
    const BoardState& board = game.board;
    const int32_t corner = board.gridMax - board.patternSize + 1;
    std::vector<SquarePosition> places;
    // Rows are outside columns, so places come out row-major; only the stone field is compared.
    for (int32_t row = 0; row <= corner; ++row) {
        for (int32_t column = 0; column <= corner; ++column) {
            bool same = true;
            // d walks the square row by row and stops at the first unequal stone: size 3 with d =
            // 5 gives dx 2 and dy 1.
            for (int32_t d = 0; d < board.patternSize * board.patternSize && same; ++d) {
                const int32_t dx = d % board.patternSize;
                const int32_t dy = d / board.patternSize;
                same = board.board[CellIndex(column + dx, row + dy)].stone ==
                       board.board[CellIndex(game.target.targetColumn + dx, game.target.targetRow + dy)].stone;
            }
            if (same) places.push_back({column, row});
        }
    }
    return places;
}

void GameDriver::LayOutStones(const std::vector<std::string>& rows) {
    BoardState& board = game.board;
    const int32_t stone = game.gfx.stonePictures[static_cast<size_t>(board.stoneSet)];
    // Cells up to lastCellIndex are emptied first, so any character but '#' leaves its cell empty.
    for (int32_t i = 0; i <= board.lastCellIndex; ++i) board.board[static_cast<size_t>(i)].stone = 0;
    for (size_t q = 0; q < rows.size(); ++q) {
        for (size_t p = 0; p < rows[q].size(); ++p) {
            if (rows[q][p] == '#') {
                board.board[CellIndex(static_cast<int32_t>(p), static_cast<int32_t>(q))].stone = stone;
            }
        }
    }
}

int32_t GameDriver::StonesOnBoard() {
    int32_t stones = 0;
    for (int32_t i = 0; i <= game.board.lastCellIndex; ++i) {
        if (game.board.board[static_cast<size_t>(i)].stone != 0) ++stones;
    }
    return stones;
}

void GameDriver::WaitForNextChapter() {
    const int32_t chapter = game.board.chapter;
    // The chapter is captured before waiting. Game over also ends the wait, so a chapter that runs
    // out of clock still returns.
    ASSERT_TRUE(PassUntil([chapter] { return game.board.chapter != chapter || game.board.gameOver; }, 5000, 100));
}

int32_t GameDriver::Voices(int32_t sound) { return SoundVoicesSounding(sound); }
