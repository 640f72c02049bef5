/*
 * Checks the score tables: ExchangeSortRows against a plain every-pair exchange, and the
 * fixed-width text of ScoreDisplayLine. It also checks RankScoreTable, which sorts rows
 * 1..kRankedRows of one mode's table, refreshes each row's line, alpha and tick, and moves
 * ScorePage to the page of the last row dated like row 0. The fixture resets the shared game state
 * and pins the test clock at 5000 around each test, so ranking stamps that tick and nothing
 * carries over between tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/test_control.h"
#include "score_rows.h"
#include "scores/score_tables.h"
#include "state/game_state.h"

namespace {

class ScoreTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        SetTestClock(5000);
    }
    void TearDown() override {
        ReleaseTestClock();
        ResetGameState();
    }

    // Returns a reference into the shared game state, so writes here are what the code under test
    // reads; mode is not range-checked.
    ScoreTable& Table(int32_t mode) { return game.scores.ScoreTables[mode]; }

    // Rows 1..100 with distinct scores falling by 10, all dated `date`.
    void FillTable(int32_t mode, int32_t date) {
        // Row 1 holds 9990 and row 100 holds 9000; the chapter equals the row number, so rows stay
        // identifiable after sorting.
        for (int32_t row = 1; row <= kRankedRows; ++row) {
            Table(mode)[row] = StoredRow("row" + std::to_string(row), 10000 - 10 * row, row, date);
        }
    }
};

// Chapter and date are 0, so only name and score matter to the sort tests.
ScoreEntry Entry(const std::string& name, int32_t score) { return StoredRow(name, score, 0, 0); }

// Highest first, and equal scores are not kept in their order: they end
// where exchanging every pair leaves them, r before p and q.
TEST(ExchangeSort, HighestFirstWithEqualScoresWhereExchangingEveryPairLeavesThem) {
    std::vector<ScoreEntry> rows = {Entry("p", 5), Entry("q", 5), Entry("r", 5), Entry("s", 3), Entry("t", 7)};
    // Traced through the every-pair rule: p, q, r and then p again each exchange with the s
    // standing before them, and t at the end takes q's place before q exchanges with s, giving t r
    // p q s.
    ExchangeSortRows(rows);
    std::string order;
    for (const ScoreEntry& row : rows) order += row.entryName + std::to_string(row.entryScore) + " ";
    EXPECT_EQ(order, "t7 r5 p5 q5 s3 ");
}

// The rule written out plainly: every row against every row, and where the
// first scores more the two exchange their stored fields in place.
void ReferenceExchange(std::vector<ScoreEntry>& rows) {
    for (ScoreEntry& first : rows) {
        for (ScoreEntry& second : rows) {
            // The comparison is strict, so two equal scores never exchange with each other; ties
            // move only when one of them passes a lower score.
            if (first.entryScore > second.entryScore) {
                std::swap(first.entryName, second.entryName);
                std::swap(first.entryScore, second.entryScore);
                std::swap(first.entryChapter, second.entryChapter);
                std::swap(first.entryDate, second.entryDate);
            }
        }
    }
}

// GCC 12 at -O3 (the Windows build) takes the short strings made here for
// copies that could overlap (-Wrestrict, GCC bug 105329); they cannot.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
TEST(ExchangeSort, EveryRowEndsWhereExchangingEveryPairInPlaceLeavesIt) {
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 300; ++trial) {
        // This gives between 1 and 200 rows, with scores from -2 up to spread - 3, so one-row
        // tables, zeros and negative scores all occur.
        const size_t count = 1 + random() % 200;
        const uint32_t spread = 1 + random() % 6;  // few distinct scores: many ties
        std::vector<ScoreEntry> rows;
        for (size_t i = 0; i < count; ++i) {
            const auto score = static_cast<int32_t>(random() % spread) - 2;
            // The index as chapter marks each row, and the date is the same for all.
            rows.push_back(StoredRow("r" + std::to_string(i), score, static_cast<int32_t>(i), 7));
        }
        std::vector<ScoreEntry> expected = rows;
        ReferenceExchange(expected);
        ExchangeSortRows(rows);
        for (size_t i = 0; i < count; ++i) {
            // Names and chapters are compared because with ties the scores alone cannot show a
            // misplaced row.
            ASSERT_EQ(rows[i].entryName, expected[i].entryName) << "trial " << trial << ", row " << i;
            ASSERT_EQ(rows[i].entryChapter, expected[i].entryChapter);
        }
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(ExchangeSort, MovesOnlyTheStoredFields) {
    // The fields in order are name, score, chapter and date, then display line, alpha and tick.
    std::vector<ScoreEntry> rows = {ScoreEntry{"low", 1, 2, 3, "line a", 10, 11},
                                    ScoreEntry{"high", 9, 8, 7, "line b", 20, 21}};
    ExchangeSortRows(rows);
    EXPECT_EQ(rows[0].entryName, "high");
    EXPECT_EQ(rows[0].entryChapter, 8);
    EXPECT_EQ(rows[0].entryDate, 7);
    // The display fields stay at their position while the stored fields move: row 0 now holds
    // high's name but low's line and alpha.
    EXPECT_EQ(rows[0].displayLine, "line a");
    EXPECT_EQ(rows[0].displayAlpha, 10);
    EXPECT_EQ(rows[1].entryName, "low");
    EXPECT_EQ(rows[1].displayTick, 21u);
}

struct LineCase {
    const char* what;
    int32_t row;
    ScoreEntry entry;
    const char* expected;
};

TEST(ScoreDisplayLine, ColumnsWidthsAndCuts) {
    const std::vector<LineCase> cases = {
        {"default entry", 1, StoredRow("Halvendor", 4000, 0, 1236684612),
         "  1. Halvendor    4000   0 10-03-09 11:30:12 "},
        {"empty name", 2, StoredRow("", 0, 0, 0), "  2.                 0   0 01-01-70 00:00:00 "},
        {"long name cut", 3, StoredRow("Maximilianusxy", 5, 1, 0), "  3. Maximilian      5   1 01-01-70 00:00:00 "},
        {"chapter cut", 4, StoredRow("a", 5, 1234, 0), "  4. a               5 123 01-01-70 00:00:00 "},
        {"row 100", 100, StoredRow("a", 5, 1, 0), "100. a               5   1 01-01-70 00:00:00 "},
        {"negative score", 5, StoredRow("a", -1, 1, 0), "  5. a              -1   1 01-01-70 00:00:00 "},
        {"seven digits cut", 6, StoredRow("a", 1234567, 1, 0), "  6. a          123456   1 01-01-70 00:00:00 "},
        {"lowest score", 7, StoredRow("a", INT_MIN, 1, 0), "  7. a          -21474   1 01-01-70 00:00:00 "},
        {"before 1970", 8, StoredRow("a", 1, 1, -1), "  8. a               1   1 31-12-69 23:59:59 "},
        {"latest date", 9, StoredRow("a", 1, 1, INT_MAX), "  9. a               1   1 19-01-38 03:14:07 "},
        {"earliest date", 10, StoredRow("a", 1, 1, INT_MIN), " 10. a               1   1 13-12-01 20:45:52 "},
        {"leap day", 11, StoredRow("a", 1, 1, 951782400), " 11. a               1   1 29-02-00 00:00:00 "},
    };
    for (const LineCase& test : cases) {
        EXPECT_EQ(ScoreDisplayLine(test.row, test.entry), test.expected) << test.what;
    }
    // The cases above cut name, score and chapter to their leading 10, 6 and 3 characters, so
    // every line keeps this width.
    EXPECT_EQ(ScoreDisplayLine(1, cases[0].entry).size(), 45u);
}

TEST_F(ScoreTablesTest, RankingOrdersRowsAndRefreshesEveryLine) {
    FillTable(2, 77);
    // Together with row 100 these put three scores out of place: 99999 must rise to row 1, while 0
    // and -1 must fall below every 9000s score to rows 99 and 100.
    Table(2)[40].entryScore = -1;
    Table(2)[41].entryScore = 0;
    Table(2)[100].entryScore = 99999;
    Table(2)[0].entryScore = 123456;  // row 0 never takes part
    // The pulse is cleared first, so the checks below show that ranking itself starts it at 255.
    game.gfx.highlightPulse = PulseValue{};
    RankScoreTable(2);

    EXPECT_EQ(Table(2)[0].entryScore, 123456);
    EXPECT_EQ(Table(2)[1].entryScore, 99999);
    EXPECT_EQ(Table(2)[99].entryScore, 0);
    EXPECT_EQ(Table(2)[100].entryScore, -1);
    for (int32_t row = 1; row <= kRankedRows; ++row) {
        if (row > 1) {
            EXPECT_GE(Table(2)[row - 1].entryScore, Table(2)[row].entryScore);
        }
        EXPECT_EQ(Table(2)[row].displayLine, ScoreDisplayLine(row, Table(2)[row]));
        EXPECT_EQ(Table(2)[row].displayAlpha, 120);
        EXPECT_EQ(Table(2)[row].displayTick, 5000u);
    }
    EXPECT_TRUE(Table(2)[0].displayLine.empty());
    EXPECT_EQ(game.scores.StatusText, "online submit");
    EXPECT_EQ(game.gfx.highlightPulse.running, 1);
    EXPECT_EQ(game.gfx.highlightPulse.value, 255);
    EXPECT_EQ(Table(1)[1].displayLine, "");  // other tables untouched
}

TEST_F(ScoreTablesTest, ScorePageFollowsTheLastRowDatedLikeRowZero) {
    FillTable(0, 500);
    Table(0)[0].entryDate = 900;
    game.ScorePage = 50;
    RankScoreTable(0);
    EXPECT_EQ(game.ScorePage, 50) << "no row matches: the page stays";

    Table(0)[5].entryDate = 900;
    Table(0)[23].entryDate = 900;
    RankScoreTable(0);
    // The last matching row, 23, gives page (23 - 1) / 10 * 10 = 20; row 5 matches too but comes
    // earlier.
    EXPECT_EQ(game.ScorePage, 20);

    Table(0)[5].entryDate = 500;
    Table(0)[23].entryDate = 500;
    // Only row 10 matches now: (10 - 1) / 10 * 10 = 0.
    Table(0)[10].entryDate = 900;
    RankScoreTable(0);
    EXPECT_EQ(game.ScorePage, 0) << "row 10 is the last of the first page";
}

TEST_F(ScoreTablesTest, NewEntryInRow100FindsItsPlaceAndPage) {
    FillTable(4, 1000);
    // 9635 lies between row 36's 9640 and row 37's 9630, so after sorting the newcomer holds row
    // 37, which lies on page 30.
    Table(4)[100] = StoredRow("Newcomer", 10000 - 365, 3, 2000);
    Table(4)[0].entryDate = 2000;
    RankScoreTable(4);
    EXPECT_EQ(Table(4)[37].entryName, "Newcomer");
    EXPECT_EQ(game.ScorePage, 30);
}

TEST_F(ScoreTablesTest, GameModeOutsideTheTablesIsIgnored) {
    RankScoreTable(-1);
    // Both values just outside 0..kScoreTableCount - 1 are tried; the empty StatusText shows that
    // ranking never ran.
    RankScoreTable(kScoreTableCount);
    EXPECT_EQ(game.scores.StatusText, "");
}

}  // namespace
