// Frames of the game read back and held against the board: a chapter in
// play with the cursor square, the solved phase with its bonus text, game
// over with every match blinking, the largest board, and the target picture
// of every pattern size. (tools/render_screenshots --every-screen renders
// the same moments for a person to look at.)
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "frame_check.h"
#include "game/board.h"
#include "game/chapter.h"
#include "game/target.h"
#include "game_driver.h"
#include "platform/graphics.h"
#include "platform/test_control.h"
#include "platform/utf8_paths.h"

namespace {

using GameFrames = GameDriver;

int32_t Red(uint32_t pixel) { return static_cast<int32_t>(pixel & 0xFF); }
int32_t Green(uint32_t pixel) { return static_cast<int32_t>(pixel >> 8 & 0xFF); }
int32_t Blue(uint32_t pixel) { return static_cast<int32_t>(pixel >> 16 & 0xFF); }

// The middle pixel of a cell of the board as the frame shows it.
uint32_t CellMiddle(const Frame& frame, int32_t column, int32_t row) {
    const BoardState& board = game.board;
    return frame.At(board.boardOriginX + column * board.cellWidth + board.cellWidth / 2,
                    board.boardOriginY + row * board.cellHeight + board.cellHeight / 2);
}

bool HasStone(int32_t column, int32_t row) { return game.board.board[CellIndex(column, row)].stone != 0; }

TEST_F(GameFrames, AChapterInPlayWithTheCursorSquare) {
    StartGameFromTitle(0);
    Passes(40);
    int32_t x = 0;
    int32_t y = 0;
    PointAtSquare({2, 3}, x, y);
    SetTestCursor(x, y);
    Passes(3);
    EXPECT_EQ(game.cursor.cursorX, game.board.boardOriginX + 2 * 16);
    EXPECT_EQ(FramePixel(game.cursor.cursorX, game.cursor.cursorY + 20) & 0xFF,
              FramePixel(game.cursor.cursorX, game.cursor.cursorY + 20) >> 16)
        << "the outline is grey";
}

TEST_F(GameFrames, TheSolvedPhaseWithItsBonusText) {
    StartGameFromTitle(1);
    ClickSquare(PatternPlaces().front());
    ASSERT_TRUE(game.board.chapterSolved);
    Passes(6);
    EXPECT_EQ(game.cursor.bonusText, "+1");
}

// Once the clock has run out, the stones of every place where the pattern
// occurs take the blue of a found square and blink; every other stone stays
// grey.
TEST_F(GameFrames, GameOverWithEveryMatchBlinking) {
    StartGameFromTitle(0);
    game.timeLeft = 0;
    ASSERT_TRUE(PassUntil([] { return game.board.gameOver; }, 200, 100));
    Passes(60);
    const int32_t size = game.board.patternSize;
    std::set<std::pair<int32_t, int32_t>> matched;
    for (const SquarePosition& place : PatternPlaces()) {
        for (int32_t d = 0; d < size * size; ++d) matched.insert({place.column + d % size, place.row + d / size});
    }
    std::set<int32_t> reds;  // of the first matched stone, pass by pass
    for (int32_t pass = 0; pass < 20; ++pass) {
        Pass();
        const Frame frame = LastFrame();
        bool first = true;
        for (int32_t row = 0; row <= game.board.gridMax; ++row) {
            for (int32_t column = 0; column <= game.board.gridMax; ++column) {
                if (!HasStone(column, row)) continue;
                const uint32_t middle = CellMiddle(frame, column, row);
                if (matched.count({column, row}) != 0) {
                    ASSERT_GT(Blue(middle), Red(middle) + 16) << "matched stone at " << column << "," << row;
                    if (first) reds.insert(Red(middle));
                    first = false;
                } else {
                    ASSERT_EQ(Blue(middle), Red(middle)) << "unmatched stone at " << column << "," << row;
                    ASSERT_EQ(Green(middle), Red(middle)) << "unmatched stone at " << column << "," << row;
                }
            }
        }
    }
    EXPECT_GT(reds.size(), 2u) << "the matches blink";
}

// Chapter 41 of a plain mode has the largest board, 26 x 26, and the frame
// shows all of it: a stone in every cell that has one and black in every
// other, but for the dim captions over the top row.
TEST_F(GameFrames, TheLargestBoardOfAPlainMode) {
    StartGameFromTitle(2);
    game.board.chapter = 40;
    NextChapter();
    FillBoard();
    PrepareTarget();
    WaitForClock();
    Passes(60);
    ASSERT_EQ(game.board.gridMax, 25);
    const Frame frame = LastFrame();
    EXPECT_GE(game.board.boardOriginX, 0);
    EXPECT_LE(game.board.boardOriginX + 26 * 16, frame.width);
    EXPECT_LE(game.board.boardOriginY + 26 * 16, frame.height);
    for (int32_t row = 0; row < 26; ++row) {
        for (int32_t column = 0; column < 26; ++column) {
            const uint32_t middle = CellMiddle(frame, column, row);
            if (HasStone(column, row)) {
                EXPECT_GT(Red(middle), 70) << "a stone at " << column << "," << row;
            } else if (row == 0) {
                EXPECT_LT(Red(middle), 70) << "no stone at " << column << "," << row;
            } else {
                EXPECT_EQ(middle, 0u) << "no stone at " << column << "," << row;
            }
        }
    }
}

// Whatever the pattern's size, its picture is 48 x 48 pixels, the pattern's
// cells spread evenly over it, a stone where the board has one at the
// target and the dark ground where it has none.
TEST_F(GameFrames, TargetPicturesOfEverySize) {
    game.gameMode = 3;
    StartGame();
    for (int32_t size = 2; size <= 6; ++size) {
        game.board.patternSize = size;
        game.board.gridMax = 12;
        FillBoard();
        PrepareTarget();
        const int32_t picture = game.target.targetImage;
        ASSERT_EQ(ImageWidth(picture), 48);
        ASSERT_EQ(ImageHeight(picture), 48);
        for (int32_t dy = 0; dy < size; ++dy) {
            for (int32_t dx = 0; dx < size; ++dx) {
                const auto middle =
                    static_cast<uint32_t>(ImagePixel(picture, (2 * dx + 1) * 24 / size, (2 * dy + 1) * 24 / size));
                const bool stone = HasStone(game.target.targetColumn + dx, game.target.targetRow + dy);
                EXPECT_EQ(Red(middle) > 0x40, stone)
                    << "size " << size << ", cell " << dx << "," << dy << ": " << middle;
            }
        }
    }
}

}  // namespace
