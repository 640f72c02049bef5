// Plays many chapters of every game mode as a player would: moves the mouse
// over and around the board, reads the board and the target from the game
// state, misses once where the pattern is not, and clicks the centre of a
// place where it is. Every board, pattern size, cursor square and match list
// must stay in range; the sanitizer build runs this too.
#include <gtest/gtest.h>

#include <random>

#include "game/board.h"
#include "game_driver.h"
#include "platform/test_control.h"

namespace {

class Player : public GameDriver, public testing::WithParamInterface<int32_t> {
protected:
    std::mt19937 chance{20261213};

    void ExpectSizesInRange() {
        const BoardState& board = game.board;
        ASSERT_GE(board.gridMax, 6);
        ASSERT_LE(board.gridMax, 25);
        ASSERT_GE(board.patternSize, 2);
        ASSERT_LE(board.patternSize, board.gridMax + 1);
        ASSERT_LT(board.lastCellIndex, kBoardCells);
        ASSERT_LE(game.target.lastMatchIndex, board.lastCellIndex);
    }

    // The square never leaves the board, wherever on the board the mouse is.
    void ExpectSquareOnBoard() {
        const BoardState& board = game.board;
        const int32_t side = (board.gridMax + 1) * board.cellWidth;
        const bool mouseOnBoard = game.mouseX >= board.boardOriginX && game.mouseX <= board.boardOriginX + side &&
                                  game.mouseY >= board.boardOriginY && game.mouseY <= board.boardOriginY + side;
        if (!mouseOnBoard) return;
        const CursorState& cursor = game.cursor;
        const int32_t boardEnd = board.boardOriginX + (board.gridMax + 1) * board.cellWidth;
        const int32_t boardBottom = board.boardOriginY + (board.gridMax + 1) * board.cellHeight;
        ASSERT_GE(cursor.cursorX, board.boardOriginX);
        ASSERT_LE(cursor.cursorX + game.target.squareWidth, boardEnd);
        ASSERT_GE(cursor.cursorY, board.boardOriginY);
        ASSERT_LE(cursor.cursorY + game.target.squareHeight, boardBottom);
    }

    void WanderOverTheBoard() {
        const BoardState& board = game.board;
        const int32_t side = (board.gridMax + 1) * board.cellWidth;
        std::uniform_int_distribution<int32_t> offset(-3, side + 3);
        for (int move = 0; move < 4; ++move) {
            SetTestCursor(board.boardOriginX + offset(chance), board.boardOriginY + offset(chance));
            Pass();
            ExpectSquareOnBoard();
        }
    }

    void MissOnce(const std::vector<SquarePosition>& places) {
        const int32_t corner = game.board.gridMax - game.board.patternSize + 1;
        for (int32_t row = 0; row <= corner; ++row) {
            for (int32_t column = 0; column <= corner; ++column) {
                bool matches = false;
                for (const SquarePosition& place : places) matches |= place.column == column && place.row == row;
                if (matches) continue;
                ClickSquare({column, row});
                ASSERT_FALSE(game.board.chapterSolved);
                return;
            }
        }
    }

    void PlayChapter() {
        ExpectSizesInRange();
        WanderOverTheBoard();
        const std::vector<SquarePosition> places = PatternPlaces();
        ASSERT_EQ(game.target.lastMatchIndex + 1, static_cast<int32_t>(places.size()));
        MissOnce(places);
        std::uniform_int_distribution<size_t> pick(0, places.size() - 1);
        ClickSquare(places[pick(chance)]);
        ASSERT_TRUE(game.board.chapterSolved) << "chapter " << game.board.chapter;
        ExpectSquareOnBoard();
        // A short count-up, with its sparkle, then on to the next chapter.
        game.board.score = std::max(game.board.score, game.board.scoreTarget - 40);
        WaitForNextChapter();
        WaitForClock();
    }
};

TEST_P(Player, PlaysFortyChaptersWithEveryClickInRange) {
    SeedRandom(static_cast<uint32_t>(1000 + GetParam()));
    StartGameFromTitle(GetParam());
    for (int chapter = 1; chapter <= 40; ++chapter) {
        ASSERT_EQ(game.board.chapter, chapter);
        ASSERT_NO_FATAL_FAILURE(PlayChapter());
        ASSERT_FALSE(game.board.gameOver);
    }
    if (GetParam() < 3) {
        EXPECT_EQ(game.board.gridMax, 25) << "plain modes have reached the largest board";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGameMode, Player, testing::Range(0, 6));

}  // namespace
