// Every seeded game depends on the order of the random draws: one draw
// added, left out or moved changes every board after it. Three seeded games,
// recorded once from the game, are played again and held against the
// record, chapter by chapter: the side the caption comes in from, the sizes,
// every cell, the target's place, how the solved phase counts up and how
// many stones flare meanwhile; and at the end how many draws the whole game
// took, the clock's trembling after game over among them.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/board.h"
#include "game_driver.h"
#include "gfx/fonts.h"
#include "platform/platform.h"
#include "platform/test_control.h"

namespace {

enum Side : bool { kFromTheRight = false, kFromTheLeft = true };

// One chapter as the game built it, and its solved phase.
struct ChapterRecord {
    Side caption;
    int32_t patternSize;
    int32_t gridMax;
    int32_t targetColumn;
    int32_t targetRow;
    const char* rows;       // '#' a stone, '.' none; rows top first, apart by spaces
    int32_t countUpPasses;  // the click's pass among them; 0 for the last chapter, never solved
    int32_t scoreCounted;
    int32_t stonesFlared;  // stones lit anew while counting up
};

struct DrawRecord {
    int32_t gameMode;
    uint32_t seed;
    std::vector<ChapterRecord> chapters;
    int32_t draws;  // the whole game's, ten passes after game over
};

// Recorded from the game as it stands; a change that moves a draw must
// record them again, and say why.
// clang-format off
const DrawRecord kRecords[] = {
    {0, 2024u, {
        {kFromTheLeft, 3, 6, 3, 3,
         "###.#.# .#..### #.#.... ###.### .#....# #.#.... ##.....",
         23, 175, 7},
        {kFromTheLeft, 3, 7, 2, 2,
         ".###..## ###....# ###..### .#.##.## #...#.#. #...#.#. ..##..## ..###.#.",
         38, 467, 13},
        {kFromTheRight, 3, 7, 2, 1,
         "....##.# ######.. #..#.... #.##..#. ..##.##. .##.##.. .#####.# #....##.",
         51, 816, 13},
        {kFromTheLeft, 3, 8, 4, 2,
         "#.###...# #.###...# #.#.##.## ..#.###.# .#.....## ##.#.##.. #...#.##. #..#..##. ##....###",
         0, 0, 0}},
     508},
    {3, 2024u, {
        {kFromTheLeft, 5, 19, 10, 3,
         "#.#.#.#..####.#....# ##.###.#....##.#.... ##.....###.##.#...## #.#.##...###......#. .#.###..#####.###..# "
         "####....####..###.#. ##.###...#.#.#...#.# ...##..##..###.#.... ###.###.#....#....## .#..#..#.#.###..##.# "
         ".###.#..##...##.#.## .#..##.##.......##.# ######..#..#....#.## ..#...##.##..##.##.. .#####.##....##...## "
         "#.###...#.#.##..#.## ...###.###.#.#.##... .#.#..####.#.#.#.#.# ..####..#...#.##.#.# #..#.#.#..#....##.##",
         140, 1065, 64},
        {kFromTheRight, 2, 22, 1, 10,
         "##...###...#.....##...# ..##.#.##.#..######.... .###.###.#.....#..###.. .#.#....##..#.##.#####. "
         ".....#########...###..# .##.###.###...#.#..#... .#.#..#.##..#.#.#...... #.####.#.#.#....##..##. "
         "..###..#...#...#.#####. .###..#....#.##.##.#.## ..##..#.######..####... .#.###.##.####...##.... "
         ".####..#...##.....#...# #.##..###.##.#.##....#. .##.#.#######...##...## ##....#.#...#.##.#..### "
         ".#.#..##..#.#.#.#...#.# #.#####...#..#...#.#..# #...##...##..####....## #...#....####...######. "
         "..##.#.##.##....###..#. ..##.##..###..#..#..### .###.####.#....#....###",
         197, 2492, 95},
        {kFromTheRight, 3, 9, 3, 1,
         "....#.#..# #.##.###.. ...#...#.. #.....#.## .########. ##.#.##..# ######.##. #.#..#..## #.###.#... ##.....#..",
         55, 2931, 25},
        {kFromTheRight, 4, 23, 8, 18,
         "###.#.###.########..#..# #..#...#..#...#.####..#. #.#.#.#.#####.##.##..### ##..#.#..#.###...#..#### "
         "....##.#.#.......##...## ##.###.####.#...#.#.#.## ...##..#.###.#.#..#..### #...###...#..#.#.#....## "
         "######..#####.##.###.### ...##...##.#.##....####. #.####..##..##.##...###. ..#....#..###.....#..... "
         "#.#..#.##.####.##.#.#..# ..#.#..##..##...#..####. ###.##.#..#..#.##.#...#. ###.##...#...###..#.#### "
         "##########.####.#.##.##. .###.##...#..#...#.##### #.######...#.#....#.#... #..#..##..#.####..#..#.. "
         "...##.##.###..#.#.###.## .####.###.#.##...##....# #..###..#...##.....##.#. ####..#.#.#.#####.##.#..",
         0, 0, 0}},
     2434},
    {5, 31337u, {
        {kFromTheLeft, 6, 25, 8, 8,
         ".......####.#.##.#.##.#.#. .#..##.##.##.#.##....#.#.# .#......##.##..##.###.##.# ##...####......####.###.#. "
         "#....#.#.#..###.###...###. #.....#.#..######.#...#.## ###.########...######...#. ....#.###...##.#....###.#. "
         "####..###........#.######. #..###.###..#...#...####.# #..########..#..#.#..#.##. #####.#.#....#.##..##..##. "
         "#.##.######..##.#....#..## #####....##.#..##.#.#...#. .##..######.###.##.....#.. .#.###.#.#...#######.#.#.# "
         ".....###.##....#.###.###.. ...#####..#.###.#....##### ....##..........#..##..#.. #.#..##.#.#..#....#....##. "
         ".#.##.##.#..#..#..###..### .##.###.##......#..##...## #....#.##...##..###...##.# .#####..##.###..#...#..#.# "
         "...##.##.#.#.##.#.##..#... #...#.#.#.##.#...##.######",
         248, 1840, 118},
        {kFromTheRight, 2, 20, 15, 10,
         "##..#..#..#####...### ....#.#..###..##.#... #######.######...##.. ...##.#..#.##..##...# ###.####.#.###.##..#. "
         "#.....####.##.....#.# ##.####.........#..#. .##..#..####.#######. #..#...##.##.#.#....# #.#.##..#####.....##. "
         ".#...##..#.####.####. ..##.##.##..##...#... #####.##..#.##.#...#. .#..#....#####..#...# ###.###...#....##..## "
         ".###..#..##.##.#..... .#.##..###.#.....#.#. #######.#..#..#.#.#.. .##.......#..####...# ....##########.#.#### "
         "..#.##..##...###.##..",
         177, 3207, 81},
        {kFromTheLeft, 2, 24, 5, 12,
         "...###....#...###..#..... .####.#..#.#....##.#...## ##.#.####.###..#..###..#. ..##...###..#.#...#.##.#. "
         ".##....###..###.#..#..##. ..#.####...#.#.#.##.#..## ..##.#..#.###.##...####.# .#..###.....###.###..##.# "
         "##.#..#...#.###.###....## #..........#.##....#.###. .##.#..####.#.....#...### ...#.#####..#####.#..#..# "
         "##.##.######.#...###.#.## #.#...##..##.#.#......... ..##....##..#.#.#.##....# #...##.###...##...##...#. "
         "##..##..#####..#..##..##. ..###..##.####.####.....# ....##....#.#.#..##...... #...#.#..###....##.#.##.# "
         "#.#.###.###..#.##..#...#. .###.#.#..##....####..#.. #.#######.#...#......##.. #..#.##..#.##...#.#.###.. "
         "#..##...###...###.##..#.#",
         247, 5076, 107},
        {kFromTheRight, 3, 18, 11, 14,
         "......##.#..###.##. .##.#...###..##..#. #.##.#.#...######## ..###..##.#.####..# #..#..###.#..###..# "
         "##.....##..###..#.. ...#.#.###.#..#..## #....#.###...##...# #.##..##..#.#.##... .....##.#..##.#...# "
         "#.##..####.#.##..#. ##..###.##...#####. ##.#.####.#.##..... ..#.....##.#..#.##. #......##.#...#...# "
         "..#.####.####..###. #..##..###...#.##.# .####..#......####. ..##.......##.####.",
         0, 0, 0}},
     3485},

};
// clang-format on

std::string BoardRows() {
    const BoardState& board = game.board;
    std::string rows;
    for (int32_t row = 0; row <= board.gridMax; ++row) {
        if (row > 0) rows += ' ';
        for (int32_t column = 0; column <= board.gridMax; ++column) {
            rows += board.board[CellIndex(column, row)].stone != 0 ? '#' : '.';
        }
    }
    return rows;
}

// How many draws the game has taken since it was seeded: the next draw is
// looked for in a fresh run of the same seed.
int32_t DrawsSince(uint32_t seed) {
    const int32_t next = RandomInt(1 << 30);
    SeedRandom(seed);
    int32_t draws = 0;
    while (RandomInt(1 << 30) != next && draws < 1000000) ++draws;
    return draws;
}

void PrintTo(const DrawRecord& record, std::ostream* out) {
    *out << "mode " << record.gameMode << ", seed " << record.seed;
}

class RandomDraws : public GameDriver, public ::testing::WithParamInterface<DrawRecord> {
protected:
    // The chapter the game has just built.
    void ExpectChapter(const ChapterRecord& record) {
        const BoardState& board = game.board;
        SCOPED_TRACE("chapter " + std::to_string(board.chapter));
        const float left = -static_cast<float>(BigTextWidth(board.chapterCaption));
        EXPECT_EQ(board.captionGlide.x, record.caption == kFromTheLeft ? left : game.surfaceWidth);
        ASSERT_EQ(board.patternSize, record.patternSize);
        ASSERT_EQ(board.gridMax, record.gridMax);
        EXPECT_EQ(BoardRows(), record.rows);
        EXPECT_EQ(game.target.targetColumn, record.targetColumn);
        EXPECT_EQ(game.target.targetRow, record.targetRow);
    }

    // Solves the chapter at the target's own place; every pass of 25 ms
    // takes one count-up step, until the next chapter is built.
    void SolveChapter(const ChapterRecord& record) {
        const int32_t chapter = game.board.chapter;
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        ClickSquare({game.target.targetColumn, game.target.targetRow});
        ASSERT_TRUE(game.board.chapterSolved);
        int32_t passes = 1;
        int32_t flared = 0;
        while (game.board.score < game.board.scoreTarget) {
            const std::vector<bool> litBefore = FullyLit();
            Pass(25);
            ++passes;
            const std::vector<bool> lit = FullyLit();
            for (size_t i = 0; i < lit.size(); ++i) flared += lit[i] && !litBefore[i] ? 1 : 0;
        }
        EXPECT_EQ(passes, record.countUpPasses);
        EXPECT_EQ(game.board.score, record.scoreCounted);
        EXPECT_EQ(flared, record.stonesFlared);
        ASSERT_TRUE(PassUntil([chapter] { return game.board.chapter == chapter + 1; }, 200, 25));
    }

    static std::vector<bool> FullyLit() {
        std::vector<bool> lit;
        for (int32_t i = 0; i <= game.board.lastCellIndex; ++i) {
            const StoneCell& cell = game.board.board[static_cast<size_t>(i)];
            lit.push_back(cell.stone != 0 && cell.alpha == 255);
        }
        return lit;
    }
};

TEST_P(RandomDraws, PlayedAgainTheyBuildTheRecordedGame) {
    const DrawRecord& record = GetParam();
    SeedRandom(record.seed);
    StartGameDirectly(record.gameMode);
    for (size_t chapter = 0; chapter < record.chapters.size(); ++chapter) {
        ExpectChapter(record.chapters[chapter]);
        WaitForClock();
        if (chapter + 1 < record.chapters.size()) SolveChapter(record.chapters[chapter]);
    }
    SetTestCursor(-1, -1);
    game.timeLeft = 0;
    ASSERT_TRUE(PassUntil([] { return game.board.gameOver; }, 200, 100));
    Passes(10);  // the clock line trembles
    EXPECT_EQ(DrawsSince(record.seed), record.draws);
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomDraws, ::testing::ValuesIn(kRecords),
                         [](const ::testing::TestParamInfo<DrawRecord>& param) {
                             return "Mode" + std::to_string(param.param.gameMode) + "Seed" +
                                    std::to_string(param.param.seed);
                         });

}  // namespace
