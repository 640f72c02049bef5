// A save that fails says so, where it was asked for, and loses nothing: the
// data folder fills up, becomes read-only or goes away while the game runs,
// at a store in the name entry and at the close request. The player is
// shown the score screen with the reason, stderr has one line, the old file
// stays whole, and once the trouble is gone the next save holds every row.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data_folder_trouble.h"
#include "flow/screen_flow.h"
#include "headless_game.h"
#include "platform/test_control.h"
#include "scores/file_bytes.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "state/game_state.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kSmallFileSystem = 64 * 1024;
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;

enum class Trouble { DiskFull, ReadOnly, FolderGone };

struct TroubleCase {
    const char* what;
    Trouble trouble;
    const char* status;
};

class FailedSave : public HeadlessGame {
protected:
    void UseFolder(const fs::path& folder) {
        game.startDirectory = folder.string() + "/";
        LoadSettings();
    }

    // Makes the trouble, or says why it cannot be made here.
    bool Make(TroubledFolder& folder, Trouble trouble, std::string& why) {
        switch (trouble) {
            case Trouble::DiskFull: return folder.Fill(why);
            case Trouble::ReadOnly: return folder.ReadOnly(why);
            case Trouble::FolderGone: folder.Remove(); return true;
        }
        return false;
    }

    void Mend(TroubledFolder& folder, Trouble trouble) {
        folder.Room();
        folder.Writable();
        if (trouble == Trouble::FolderGone) folder.Back();
    }

    // A game of 2500 points ends, the name entry stores the name; the
    // passes run until the screen has changed.
    void StoreTopScore(const std::string& name) {
        SetTestDate(1700000000);  // unlike every default row's date
        game.board.score = 2500;
        game.board.chapter = 5;
        BeginNameEntry();
        Pass();
        game.screens.NameBuffer.clear();
        for (char c : name) Type(c);
        Type(kEnter);
    }

    // One close request: true when the game may end.
    bool Close() {
        Type(kEscape);
        EXPECT_TRUE(LoopHasEnded());
        return SaveBeforeClosing();
    }

    bool FileHolds(const std::string& name, uint8_t background) {
        SettingsContent content;
        const std::vector<uint8_t> file = SettingsFileBytes();
        if (!ReadOwnSettings(file, content) || content.background != background) return false;
        for (const ScoreEntry& row : content.rows[0]) {
            if (row.entryName == name && row.entryScore == 2500) return true;
        }
        return false;
    }
};

int32_t LinesWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int32_t count = 0;
    for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(FailedSave, TheStoreAndTheCloseSayWhyAndTheNextSaveHoldsEverything) {
    const std::vector<TroubleCase> cases{
        {"a full disk", Trouble::DiskFull, "error disk full"},
        {"a read-only folder", Trouble::ReadOnly, "error not writable"},
        {"a folder removed", Trouble::FolderGone, "error folder missing"},
    };
    for (const TroubleCase& c : cases) {
        TroubledFolder folder(scratch / c.what, kSmallFileSystem);
        UseFolder(folder.path());
        ASSERT_TRUE(SaveSettings()) << c.what;
        const std::vector<uint8_t> before = SettingsFileBytes();
        std::string why;
        if (!Make(folder, c.trouble, why)) {
            std::printf("%s cannot be made here: %s\n", c.what, why.c_str());
            continue;
        }
        std::printf("%s: %s\n", c.what, folder.mounted() ? "on a tmpfs of 64 kB" : "without a file system of its own");

        testing::internal::CaptureStderr();
        StoreTopScore("Kept");
        const std::string storeErrors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game.screen, Screen::Scores) << c.what << ": the store leads to the score screen";
        EXPECT_EQ(game.scores.StatusText, c.status) << c.what;
        EXPECT_EQ(game.scores.ScoreTables[0][39].entryName, "Kept") << c.what << ": the row stays in memory";
        EXPECT_EQ(game.ScorePage, 30) << c.what << ": the page of the new row";
        EXPECT_EQ(LinesWith(storeErrors, "could not be saved"), 1) << c.what << ": " << storeErrors;
        if (c.trouble != Trouble::FolderGone) {
            EXPECT_EQ(SettingsFileBytes(), before) << c.what << ": the old file";
        }

        Type('b');  // the background off, to be saved at the close
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Close()) << c.what << ": the game stays open";
        EXPECT_EQ(LinesWith(testing::internal::GetCapturedStderr(), "could not be saved"), 1) << c.what;
        EXPECT_EQ(game.screen, Screen::Scores) << c.what;
        EXPECT_EQ(game.scores.StatusText, c.status) << c.what;
        if (c.trouble != Trouble::FolderGone) {
            EXPECT_EQ(SettingsFileBytes(), before) << c.what << ": the old file";
        }

        Mend(folder, c.trouble);
        EXPECT_TRUE(Close()) << c.what << ": the next close saves";
        EXPECT_TRUE(FileHolds("Kept", 0)) << c.what << ": the stored row and the option";
        game.flow.closeRefused = false;
        game.optionBackground = 1;
    }
}

// A folder that can never be written does not keep the player in: the
// second close request in a row ends the game all the same.
TEST_F(FailedSave, TheSecondCloseRequestEndsTheGameEvenWhenItsSaveFailsToo) {
    TroubledFolder folder(scratch / "gone", kSmallFileSystem);
    UseFolder(folder.path());
    folder.Remove();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Close());
    EXPECT_TRUE(Close());
    EXPECT_EQ(LinesWith(testing::internal::GetCapturedStderr(), "could not be saved"), 2);
}

}  // namespace
