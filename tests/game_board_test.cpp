// Boards and chapters: sizes, origins and the target pattern with its
// matches, checked against the game's own rules and an independent search.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/board.h"
#include "game/chapter.h"
#include "game/target.h"
#include "game_driver.h"
#include "platform/graphics.h"

namespace {

using Boards = GameDriver;

// One row of the growth table: the chapter to enter, and the grid size, board origin and clock
// line it must give.
struct PlainChapter {
    int32_t chapter;
    int32_t gridMax;
    int32_t originX;
    int32_t originY;
    int32_t clockLineY;
};

TEST_F(Boards, PlainModesGrowEverySecondChapterUpToTwentySixStones) {
    const std::vector<PlainChapter> cases{
        {1, 6, 201, 160, 284}, {2, 7, 193, 152, 292}, {3, 7, 193, 152, 292},
        {4, 8, 185, 144, 300}, {5, 8, 185, 144, 300}, {37, 24, 57, 16, 428},
        {38, 25, 49, 8, 436},  {39, 25, 49, 8, 436},  {120, 25, 49, 8, 436},
    };
    for (int32_t mode : {0, 1, 2}) {
        game.gameMode = mode;
        StartGame();
        for (const PlainChapter& c : cases) {
            // One before the wanted chapter, since NextChapter moves on by one before the caption
            // and sizes are checked.
            game.board.chapter = c.chapter - 1;
            NextChapter();
            FillBoard();
            PrepareTarget();
            SCOPED_TRACE(testing::Message() << "mode " << mode << " chapter " << c.chapter);
            EXPECT_EQ(game.board.chapterCaption, "Chapter " + std::to_string(c.chapter));
            EXPECT_EQ(game.board.patternSize, 3);
            EXPECT_EQ(game.board.gridMax, c.gridMax);
            EXPECT_EQ(game.board.boardOriginX, c.originX);
            EXPECT_EQ(game.board.boardOriginY, c.originY);
            EXPECT_EQ(game.board.clockLineY, c.clockLineY);
            // Cells run row-major over a square of gridMax + 1: gridMax 6 gives 49 cells, last
            // index 48.
            EXPECT_EQ(game.board.lastCellIndex, (c.gridMax + 1) * (c.gridMax + 1) - 1);
        }
    }
}

TEST_F(Boards, StartingAGameSetsItsClockAndClearsTheRunningRow) {
    const int32_t seconds[] = {60, 90, 120, 60, 90, 120};
    for (int32_t mode = 0; mode < 6; ++mode) {
        game.gameMode = mode;
        // A stale score in row 0, so the test sees StartGame clear it.
        game.scores.ScoreTables[mode][0].entryScore = 77;
        StartGame();
        EXPECT_EQ(game.timeLeft, seconds[mode]) << mode;
        EXPECT_EQ(game.board.chapter, 1);
        EXPECT_EQ(game.scores.ScoreTables[mode][0].entryScore, 0);
        EXPECT_TRUE(game.board.gameRunning);
        EXPECT_EQ(game.screen, Screen::Play);
        EXPECT_NE(game.screen, Screen::Title);
    }
}

TEST_F(Boards, WiredModesDrawNewSizesEveryChapter) {
    game.gameMode = 4;
    StartGame();
    std::set<int32_t> patternSizes;
    std::set<int32_t> gridSizes;
    bool smallerLater = false;
    for (int32_t chapter = 0; chapter < 300; ++chapter) {
        const int32_t before = game.board.gridMax;
        NextChapter();
        FillBoard();
        PrepareTarget();
        patternSizes.insert(game.board.patternSize);
        gridSizes.insert(game.board.gridMax);
        // Plain modes only grow; here some chapter must draw a smaller board than the one before.
        smallerLater = smallerLater || game.board.gridMax < before;
        ASSERT_GE(game.board.gridMax, 6);
        ASSERT_LE(game.board.gridMax, 25);
    }
    EXPECT_EQ(patternSizes, (std::set<int32_t>{2, 3, 4, 5, 6}));
    // gridMax from 6 to 25 is twenty values.
    EXPECT_EQ(gridSizes.size(), 20u) << "every size from 7 x 7 to 26 x 26 turns up";
    EXPECT_TRUE(smallerLater);
}

// The game's match list must name exactly the places a search finds, in
// row-major order, with the target's own place among them.
void ExpectMatchListIsComplete(const std::vector<SquarePosition>& places) {
    // The count comes first; without it the loop would check only as many entries as the search
    // found.
    ASSERT_EQ(game.target.lastMatchIndex + 1, static_cast<int32_t>(places.size()));
    for (size_t m = 0; m < places.size(); ++m) {
        // Entry m of the match list lives in the m-th board cell, in its match fields, beside
        // whatever stone that cell holds.
        const StoneCell& entry = game.board.board[m];
        EXPECT_EQ(entry.matchUsed, 1);
        EXPECT_EQ(entry.matchColumn, places[m].column);
        EXPECT_EQ(entry.matchRow, places[m].row);
    }
}

TEST_F(Boards, TheMatchListHoldsEveryPlaceOfThePatternInEveryMode) {
    for (int32_t mode = 0; mode < 6; ++mode) {
        game.gameMode = mode;
        StartGame();
        for (int32_t chapter = 0; chapter < 40; ++chapter) {
            NextChapter();
            FillBoard();
            PrepareTarget();
            const std::vector<SquarePosition> places = PatternPlaces();
            // corner is the largest top-left column or row a pattern fits at: gridMax 6 with
            // pattern 3 gives 4.
            const int32_t corner = game.board.gridMax - game.board.patternSize + 1;
            ASSERT_GE(game.target.targetColumn, 0);
            ASSERT_LE(game.target.targetColumn, corner);
            ASSERT_LE(game.target.targetRow, corner);
            ExpectMatchListIsComplete(places);
        }
    }
}

TEST_F(Boards, OnABoardWithoutStonesEveryPlaceMatches) {
    game.gameMode = 3;
    StartGame();
    game.board.patternSize = 6;
    game.board.gridMax = 6;
    FillBoard();
    // An empty list clears every cell, so every square equals the target's.
    LayOutStones({});
    PrepareTarget();
    EXPECT_EQ(game.target.lastMatchIndex, 3) << "a 6 x 6 pattern on a 7 x 7 board has four places";
    ExpectMatchListIsComplete(PatternPlaces());
    // The picture shows only its dark ground inside the frame.
    EXPECT_EQ(ImagePixel(game.target.targetImage, 20, 20) & 0xFF, 0x11);
}

TEST_F(Boards, ThePictureIsAlways48PixelsAndReusesItsNumber) {
    game.gameMode = 3;
    StartGame();
    // The image number before any rebuild; every size must keep it.
    const int32_t number = game.target.targetImage;
    for (int32_t size = 2; size <= 6; ++size) {
        game.board.patternSize = size;
        FillBoard();
        PrepareTarget();
        EXPECT_EQ(game.target.targetImage, number) << "the old picture is released before the new one is made";
        EXPECT_EQ(ImageWidth(number), 48);
        EXPECT_EQ(ImageHeight(number), 48);
        EXPECT_EQ(TexturedSpriteWidth(number), 48);
        // Sixteen pixels a stone: size 6 gives a 96-pixel square, while the picture stays 48.
        EXPECT_EQ(game.target.squareWidth, size * 16);
    }
}

}  // namespace
