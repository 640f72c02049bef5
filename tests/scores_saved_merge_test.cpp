// The merge of Quorel.ini as another copy of the game saved it into this
// copy's tables, before this copy saves: every row either copy stored is
// kept unless 100 better ones push it off, and a row that fell off either
// side stays off, even where the exchange sort alone could bring it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "headless_game.h"
#include "platform/test_control.h"
#include "score_rows.h"
#include "scores/container_file.h"
#include "scores/file_bytes.h"
#include "scores/score_merge.h"
#include "scores/score_tables.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "scores/status_texts.h"
#include "state/game_state.h"

namespace {

using Rows = std::array<ScoreEntry, kRankedRows>;

// One way a table changes, as a copy of the game changes it.
struct Change {
    enum Kind { Store, ReplaceLast, Redate } kind;
    std::string name;
    int32_t score = 0;
};

// A new entry goes into row 100 and ranking moves it into place, as the name
// entry does; ReplaceLast puts a row of the same score as row 100 there (as
// the exchange may, for a server's row); Redate gives row 50 another date
// (as the exchange does when a server has the same score from another
// game), which changes the file and pushes nothing off.
Rows Changed(Rows rows, const std::vector<Change>& changes, int32_t& date) {
    for (const Change& change : changes) {
        ScoreEntry& last = rows[kRankedRows - 1];
        if (change.kind == Change::Store) last = StoredRow(change.name, change.score, 3, ++date);
        if (change.kind == Change::ReplaceLast) last = StoredRow(change.name, last.entryScore, 3, ++date);
        if (change.kind == Change::Redate) rows[49].entryDate = ++date;
        ExchangeSortRows(rows);
    }
    return rows;
}

std::vector<std::string> Named(const Rows& rows) {
    std::vector<std::string> named;
    for (const ScoreEntry& row : rows) {
        if (row.entryName != "Halvendor") named.push_back(row.entryName + " " + std::to_string(row.entryScore));
    }
    return named;
}

struct MergeCase {
    const char* what;
    std::vector<Change> seen;  // since the defaults: the file as this copy last read or wrote it
    std::vector<Change> ours;  // since then, here
    std::vector<Change> file;  // since then, by the other copy
    std::vector<std::string> kept;
    std::vector<int32_t> defaultsLost;  // the default rows' scores no longer there
    bool fileFromDefaults = false;      // the other copy saved without having read `seen`
};

class SavedMerge : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        SetTestClock(1000);
    }
    void TearDown() override {
        ReleaseTestClock();
        ResetGameState();
    }
};

TEST_F(SavedMerge, RowsStoredOnEitherSideStayAndRowsThatFellOffStayOff) {
    const std::vector<MergeCase> cases{
        {"the other copy stored a row", {}, {}, {{Change::Store, "Ann", 5100}}, {"Ann 5100"}, {40}},
        {"both stored a row",
         {},
         {{Change::Store, "Bob", 5200}},
         {{Change::Store, "Ann", 5100}},
         {"Bob 5200", "Ann 5100"},
         {40, 80}},
        // The rows both still have ranked together would tie at the bottom,
        // and the exchange sort could keep either.
        {"a row fell off here for an equal score",
         {},
         {{Change::ReplaceLast, "Sam", 0}},
         {{Change::Redate, "", 0}},
         {"Sam 40"},
         {40}},
        {"a row fell off there for an equal score",
         {},
         {{Change::Redate, "", 0}},
         {{Change::ReplaceLast, "Sam", 0}},
         {"Sam 40"},
         {40}},
        // An older copy of the game, which does not merge, saved over the
        // file: the row it lacks was not pushed off by better scores.
        {"a row lost to a save that did not merge",
         {{Change::Store, "Bob", 5200}},
         {},
         {{Change::Store, "Old", 4500}},
         {"Bob 5200", "Old 4500"},
         {40, 80},
         true},
        {"rows fell off on both sides for better ones",
         {},
         {{Change::Store, "Bob", 5200}, {Change::Store, "Bea", 5150}},
         {{Change::Store, "Ann", 5100}, {Change::Store, "Ada", 4100}},
         {"Bob 5200", "Bea 5150", "Ann 5100", "Ada 4100"},
         {40, 80, 120, 160}},
    };
    const Rows defaults = DefaultSettingsContent().rows[0];
    for (const MergeCase& c : cases) {
        int32_t date = 1600000000;
        const auto seen = std::make_unique<SettingsContent>();
        const auto file = std::make_unique<SettingsContent>();
        seen->rows[0] = Changed(defaults, c.seen, date);
        file->rows[0] = Changed(c.fileFromDefaults ? defaults : seen->rows[0], c.file, date);
        const Rows ours = Changed(seen->rows[0], c.ours, date);
        for (int32_t row = 1; row <= kRankedRows; ++row) game.scores.ScoreTables[0][row] = ours[row - 1];

        MergeSavedScores(*file, *seen);
        Rows merged;
        for (int32_t row = 1; row <= kRankedRows; ++row) merged[row - 1] = game.scores.ScoreTables[0][row];
        EXPECT_EQ(Named(merged), c.kept) << c.what;
        for (int32_t row = 1; row < kRankedRows; ++row) {
            ASSERT_GE(merged[row - 1].entryScore, merged[row].entryScore) << c.what << ": ranked";
        }
        for (const ScoreEntry& row : defaults) {
            const bool held = std::any_of(merged.begin(), merged.end(), [&](const ScoreEntry& entry) {
                return entry.entryName == "Halvendor" && entry.entryScore == row.entryScore;
            });
            const bool lost = std::count(c.defaultsLost.begin(), c.defaultsLost.end(), row.entryScore) > 0;
            EXPECT_EQ(held, !lost) << c.what << ": the default row of " << row.entryScore;
        }
    }
}

class SaveOverAnotherCopy : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        SetTestClock(1000);
        SeedRandom(5);
        game.startDirectory = scratch.path().string() + "/";
        LoadSettings();
        EXPECT_TRUE(SaveSettings());
    }
    void TearDown() override {
        ReleaseTestClock();
        ResetGameState();
    }

    // The file as another copy saves it: this copy's content with a row
    // stored and the background and the sound effects switched off.
    void AnotherCopySaves() {
        SettingsContent other = CurrentSettings();
        other.rows[0][kRankedRows - 1] = StoredRow("Ann", 5100, 4, 1650000000);
        ExchangeSortRows(other.rows[0]);
        other.background = 0;
        other.soundFx = 0;
        ASSERT_TRUE(WriteFileBytes(SettingsPath(), ContainerFromPlain(SettingsPayloadBytes(other))));
    }

    ScratchDirectory scratch;
};

// Options changed here go in; the others keep what the other copy saved,
// and keep it through later saves, while this copy shows its own.
TEST_F(SaveOverAnotherCopy, OptionsChangedHereWinTheOthersKeepTheFilesValue) {
    AnotherCopySaves();
    game.optionSoundFx = 0;
    game.optionSoundFx = 1;  // changed and changed back: unchanged
    game.optionMusic = 0;
    game.board.stoneSet = 6;
    ASSERT_TRUE(SaveSettings());
    for (int32_t again = 0; again < 2; ++again) {
        SettingsContent file;
        ASSERT_TRUE(ReadOwnSettings(SettingsFileBytes(), file));
        EXPECT_EQ(file.background, 0) << "the other copy's";
        EXPECT_EQ(file.soundFx, 0) << "the other copy's";
        EXPECT_EQ(file.music, 0) << "this copy's";
        EXPECT_EQ(file.stoneSet, 6) << "this copy's";
        EXPECT_EQ(file.rows[0][0].entryName, "Ann");
        EXPECT_EQ(game.optionBackground, 1) << "this copy still shows its own";
        ASSERT_TRUE(SaveSettings());
    }
}

// The merge changes the tables in memory and nothing the player sees: the
// status line, the page, the display lines wait for the next ranking.
TEST_F(SaveOverAnotherCopy, AMergeLeavesTheStatusThePageAndTheShownLinesAlone) {
    RankScoreTable(0);
    game.ScorePage = 30;
    game.scores.StatusText = kStatusAllDone;
    game.screen = Screen::Scores;
    const std::string shownFirst = game.scores.ScoreTables[0][1].displayLine;
    AnotherCopySaves();
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(game.scores.ScoreTables[0][1].entryName, "Ann") << "merged";
    EXPECT_EQ(game.scores.ScoreTables[0][1].displayLine, shownFirst);
    EXPECT_EQ(game.scores.StatusText, kStatusAllDone);
    EXPECT_EQ(game.ScorePage, 30);
    EXPECT_EQ(game.screen, Screen::Scores);
    RankScoreTable(0);
    EXPECT_NE(game.scores.ScoreTables[0][1].displayLine.find("Ann"), std::string::npos) << "ranked, it shows";
}

}  // namespace
