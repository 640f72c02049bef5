// Frames of the game for a person to look at, saved under the test output
// folder: a chapter in play with the cursor square, the solved phase with its
// bonus text, game over with every match blinking, the largest board, and
// the target picture of every pattern size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/chapter.h"
#include "game/target.h"
#include "game_driver.h"
#include "platform/graphics.h"
#include "platform/test_control.h"
#include "platform/utf8_paths.h"

namespace {

class GameFrames : public GameDriver {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        game.optionBackground = 1;
    }
};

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
    SaveFrame("game_chapter_in_play");
}

TEST_F(GameFrames, TheSolvedPhaseWithItsBonusText) {
    StartGameFromTitle(1);
    ClickSquare(PatternPlaces().front());
    ASSERT_TRUE(game.board.chapterSolved);
    Passes(6);
    EXPECT_EQ(game.cursor.bonusText, "+1");
    SaveFrame("game_solved_with_bonus");
}

TEST_F(GameFrames, GameOverWithEveryMatchBlinking) {
    StartGameFromTitle(0);
    game.timeLeft = 0;
    ASSERT_TRUE(PassUntil([] { return game.board.gameOver; }, 200, 100));
    Passes(60);
    SaveFrame("game_over_matches_blinking");
}

TEST_F(GameFrames, TheLargestBoardOfAPlainMode) {
    StartGameFromTitle(2);
    game.board.chapter = 40;
    NextChapter();
    FillBoard();
    PrepareTarget();
    WaitForClock();
    Passes(60);
    ASSERT_EQ(game.board.gridMax, 25);
    SaveFrame("game_board_26x26");
}

// Each pattern size's picture, shown at 4 x its 48 x 48 pixels side by side.
TEST_F(GameFrames, TargetPicturesOfEverySize) {
    game.gameMode = 3;
    StartGame();
    const int32_t zoom = 4;
    const int32_t side = 48 * zoom;
    std::vector<uint32_t> sheet(static_cast<size_t>(side) * 5 * side, 0);
    for (int32_t size = 2; size <= 6; ++size) {
        game.board.patternSize = size;
        game.board.gridMax = 12;
        FillBoard();
        PrepareTarget();
        const int32_t n = game.target.targetImage;
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < side; ++x) {
                sheet[static_cast<size_t>(y) * 5 * side + (size - 2) * side + x] =
                    static_cast<uint32_t>(ImagePixel(n, x / zoom, y / zoom));
            }
        }
    }
    const char* folder = std::getenv("QUOREL_TEST_OUTPUT");
    const std::filesystem::path output = folder != nullptr ? PathFromUtf8(folder) : std::filesystem::temp_directory_path();
    const std::string path = Utf8FromPath(output / "game_target_pictures.png");
    EXPECT_TRUE(SavePixelsAsPng(path, sheet, 5 * side, side));
}

}  // namespace
