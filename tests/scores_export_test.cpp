/*
 * Tests the text export of the six score tables to Quorel.hex, and the running game's settings
 * from start-up to shutdown. ScoreExportTest puts the game on the score screen with the tables
 * loaded from a fresh scratch folder, so the status reads "online submit". The export needs that
 * status, and it then sets the status to "all done" or "error". ScoresInTheGame drives the same
 * export through typed keys. It then checks that ShutDown writes Quorel.ini as a container whose
 * payload parses back with the options and rows the game held.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "headless_game.h"
#include "platform/platform.h"
#include "platform/test_control.h"
#include "score_rows.h"
#include "scores/container_file.h"
#include "scores/file_bytes.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "state/game_state.h"

namespace {

// Reads at most 1 MiB (1u << 20); a missing or unreadable file gives an empty string, which splits
// into no lines.
std::string ReadText(const std::string& path) {
    const auto bytes = ReadFileBytes(path, 1u << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Splits at CR LF; a lone CR or LF stays inside its line and shows up there.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A text ending in CR LF gives no empty last line, because start then equals the size and the
    // tail step adds nothing: "a\r\n\r\nb" gives "a", "", "b".
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

class ScoreExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        SetTestClock(1000);
        game.startDirectory = scratch.path().string() + "/";
        game.gameModeCaptions = {"60 Seconds", "90 Seconds", "120 Seconds", "60 Wired", "90 Wired", "120 Wired"};
        game.screen = Screen::Scores;
        // With no Quorel.ini in the scratch folder this loads the default tables and the "online
        // submit" status, which the export needs, as the refusal test shows.
        LoadSettings();
    }
    void TearDown() override {
        ReleaseTestClock();
        ResetGameState();
    }
    ScratchDirectory scratch;
};

TEST_F(ScoreExportTest, WritesAllSixTablesAsCrLfLines) {
    game.scores.ScoreTables[4][100] = StoredRow("", 7000, 12, 0);
    ExportScoreText();
    EXPECT_EQ(game.scores.StatusText, "all done");
    const std::vector<std::string> lines = SplitCrLf(ReadText("Quorel.hex"));
    ASSERT_EQ(lines.size(), 612u);
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        const size_t first = static_cast<size_t>(mode) * 102;
        EXPECT_EQ(lines[first], game.gameModeCaptions[mode]);
        EXPECT_EQ(lines[first + 101], "");
    }
    // Exported rows are the display lines without the trailing space they carry in memory, 44
    // characters each.
    EXPECT_EQ(lines[1], "  1. Halvendor    4000   0 10-03-09 11:30:12");
    EXPECT_EQ(lines[1].size(), 44u);
    EXPECT_EQ(lines[100], "100. Halvendor      40   0 10-03-09 11:30:12");
    // Row 100 of table 4 with 7000 beats the default 4000 and ranks first; its empty name and date
    // 0 show as blanks and 01-01-70 00:00:00.
    EXPECT_EQ(lines[4 * 102 + 1], "  1.              7000  12 01-01-70 00:00:00") << "the new row was ranked first";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        if (!line.empty()) {
            EXPECT_NE(line.back(), ' ');
        }
    }
}

TEST_F(ScoreExportTest, RefusedUnlessTheStatusReadsOnlineSubmit) {
    game.scores.StatusText = "all done";
    ExportScoreText();
    // With any other status the export writes nothing and leaves the status as it was.
    EXPECT_FALSE(std::filesystem::exists("Quorel.hex"));
    EXPECT_EQ(game.scores.StatusText, "all done");
}

TEST_F(ScoreExportTest, DoesNothingAwayFromTheScoreScreen) {
    game.screen = Screen::Title;
    ExportScoreText();
    EXPECT_FALSE(std::filesystem::exists("Quorel.hex"));
    EXPECT_EQ(game.scores.StatusText, "online submit");
}

TEST_F(ScoreExportTest, FileThatCannotBeCreatedShowsError) {
    // A folder under the export's name makes the file impossible to create; the export reports
    // "error" and leaves the folder standing.
    std::filesystem::create_directory("Quorel.hex");
    ExportScoreText();
    EXPECT_EQ(game.scores.StatusText, "error");
    EXPECT_TRUE(std::filesystem::is_directory("Quorel.hex"));
}

// Through the real start-up, key handling and shutdown.
class ScoresInTheGame : public HeadlessGame {};

TEST_F(ScoresInTheGame, DefaultsAtStartExportOnTheScoreScreenAndSaveAtExit) {
    EXPECT_EQ(game.scores.StatusText, "online submit");
    EXPECT_EQ(game.scores.ScoreTables[3][1].entryName, "Halvendor");
    EXPECT_EQ(game.optionMusic, 1);

    // Lowercase 'o' on the title screen exports nothing; 'O' on the score screen does.
    Type('o');
    EXPECT_FALSE(std::filesystem::exists("Quorel.hex")) << "the title screen exports nothing";
    game.screen = Screen::Scores;
    Type('O');
    EXPECT_EQ(game.scores.StatusText, "all done");
    EXPECT_EQ(SplitCrLf(ReadText("Quorel.hex")).size(), 612u);

    // After 'b' the saved background option reads 0, while music stays 1.
    Type('b');
    // Written straight into row 100 without ranking, so the save finds it at row index 99.
    game.scores.ScoreTables[2][100] = StoredRow("Ada", 99999, 9, LocalDateStamp());
    ShutDown();
    shutDown = true;
    // ShutDown wrote Quorel.ini into the scratch folder as a container; its payload parses as the
    // game's own file.
    const auto payload = ReadContainer((scratch / "Quorel.ini").string());
    ASSERT_TRUE(payload);
    SettingsContent content;
    ASSERT_TRUE(ParseSettingsPayload(*payload, content, PayloadSource::OwnFile));
    EXPECT_EQ(content.background, 0);
    EXPECT_EQ(content.music, 1);
    EXPECT_EQ(content.rows[2][99].entryName, "Ada") << "saved as held; ranking happens on load";
}

}  // namespace
