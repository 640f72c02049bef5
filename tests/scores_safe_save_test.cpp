// Saves of the settings file that survive a crash at any step, and the three
// places where a plain replace-by-rename would lose the player's changes: a
// payload packing does not shrink, a symbolic link, a folder that takes no
// new files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "headless_game.h"
#include "platform/test_control.h"
#include "scores/container_file.h"
#include "scores/safe_save.h"
#include "scores/score_tables.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "state/game_state.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class SafeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        SeedRandom(21);
        UseFolder(scratch.path());
        LoadSettings();
    }
    void TearDown() override {
        AbandonSavesAt(std::nullopt);
        ResetGameState();
    }

    void UseFolder(const fs::path& folder) { game.startDirectory = folder.string() + "/"; }
    std::string& Name(int32_t mode, int32_t row) { return game.scores.ScoreTables[mode][row].entryName; }

    // Loads the file afresh and says which name row 1 of table 0 holds, or
    // "(unreadable)" when the file does not read whole.
    std::string NameOnDisk() {
        if (!ReadContainer(SettingsPath())) return "(unreadable)";
        const std::string kept = game.startDirectory;
        ResetGameState();
        UseFolder(fs::path(kept).parent_path());
        LoadSettings();
        return Name(0, 1);
    }

    ScratchDirectory scratch;
};

struct InterruptCase {
    SaveStep step;
    bool temporaryBlocked;  // a folder holds the temporary name, so the save goes in place
    const char* expected;
};

TEST_F(SafeSaveTest, ASaveCutShortAtAnyStepLeavesTheOldOrTheNewFileWhole) {
    const std::vector<InterruptCase> cases{
        {SaveStep::Written, false, "Old"},
        {SaveStep::Packed, false, "Old"},
        {SaveStep::Flushed, false, "Old"},
        {SaveStep::Renamed, false, "New"},
        // The old content is the longer one here, so its tail is still on the
        // disk behind the new container when the save stops.
        {SaveStep::OverwrittenInPlace, true, "New"},
    };
    const fs::path temporary = SettingsPath() + ".tmp";
    for (const InterruptCase& c : cases) {
        for (int32_t row = 1; row <= kRankedRows; ++row) Name(1, row) = std::string(40, 'o');
        Name(0, 1) = "Old";
        SaveSettings();
        ASSERT_EQ(NameOnDisk(), "Old");
        if (c.temporaryBlocked) fs::create_directory(temporary);

        for (int32_t row = 1; row <= kRankedRows; ++row) Name(1, row) = "n";
        Name(0, 1) = "New";
        AbandonSavesAt(c.step);
        SaveSettings();
        AbandonSavesAt(std::nullopt);
        EXPECT_EQ(NameOnDisk(), c.expected) << "cut short at step " << static_cast<int>(c.step);

        // The next save finishes, whatever the last one left behind.
        Name(0, 1) = "Next";
        SaveSettings();
        EXPECT_EQ(NameOnDisk(), "Next") << "after step " << static_cast<int>(c.step);
        fs::remove(temporary);
    }
}

enum class Setup { Unshrinkable, Largest, LinkIntoAnotherFolder, ChainOfLinks, LinkToNothingYet, PrivateFile };

struct MendCase {
    const char* what;
    Setup setup;
};

// Names and numbers no packer can shrink. Scores fall with the row, so
// ranking leaves every row where it is.
void FillWithNoise(size_t nameLength) {
    std::mt19937 random(77);
    std::uniform_int_distribution<int> nonZero(1, 255);
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        for (int32_t row = 1; row <= kRankedRows; ++row) {
            ScoreEntry& entry = game.scores.ScoreTables[mode][row];
            entry.entryName.clear();
            for (size_t i = 0; i < nameLength; ++i) entry.entryName += static_cast<char>(nonZero(random));
            entry.entryScore = 1000000 - 1000 * row - mode;
            entry.entryChapter = static_cast<int32_t>(random());
            entry.entryDate = static_cast<int32_t>(random());
        }
    }
}

TEST_F(SafeSaveTest, ChangesReachTheDiskWhereAPlainRenameWouldLoseThem) {
    const std::vector<MendCase> cases{
        {"payload that packing does not shrink", Setup::Unshrinkable},
        {"the largest payload a settings file may hold", Setup::Largest},
        {"Quorel.ini is a link into another folder", Setup::LinkIntoAnotherFolder},
        {"Quorel.ini is a link to a link", Setup::ChainOfLinks},
        {"Quorel.ini links to a file not made yet", Setup::LinkToNothingYet},
        {"Quorel.ini readable by its owner only", Setup::PrivateFile},
    };
    for (const MendCase& c : cases) {
        const fs::path folder = scratch.path() / c.what;
        const fs::path kept = scratch.path() / (std::string(c.what) + " (kept)");
        fs::create_directories(folder);
        fs::create_directories(kept);
        const fs::path file = folder / "Quorel.ini";
        fs::path target = file;
        if (c.setup == Setup::LinkIntoAnotherFolder || c.setup == Setup::LinkToNothingYet) {
            target = kept / "Quorel.ini";
            fs::create_symlink(fs::relative(target, folder), file);
        } else if (c.setup == Setup::ChainOfLinks) {
            target = kept / "Quorel.ini";
            fs::create_symlink(target, kept / "middle");
            fs::create_symlink(kept / "middle", file);
        }
        UseFolder(folder);
        LoadSettings();
        if (c.setup != Setup::LinkToNothingYet) SaveSettings();
        if (c.setup == Setup::PrivateFile) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

        if (c.setup == Setup::Unshrinkable) FillWithNoise(20);
        if (c.setup == Setup::Largest) FillWithNoise(kMaxNameLength);
        Name(0, 1) = "Changed";
        const Game saved = game;
        SaveSettings();

        const auto payload = ReadContainer(SettingsPath());
        ASSERT_TRUE(payload) << c.what;
        if (c.setup == Setup::Unshrinkable) {
            EXPECT_GT(fs::file_size(target), payload->size()) << "premise: packing gains nothing";
        }
        if (c.setup == Setup::Largest) {
            // Every name as long as may be, but row 1's "Changed".
            EXPECT_EQ(payload->size(), kLargestSettingsPayload - (kMaxNameLength - 7)) << "premise: the largest";
        }
        EXPECT_EQ(NameOnDisk(), "Changed") << c.what;
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
            for (int32_t row = 1; row <= kRankedRows; ++row) {
                ASSERT_EQ(Name(mode, row), saved.scores.ScoreTables[mode][row].entryName) << c.what;
            }
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.what;
        EXPECT_EQ(fs::is_symlink(file), target != file) << c.what << ": the link stays a link";
        EXPECT_FALSE(fs::exists(file.string() + ".tmp")) << c.what;
        EXPECT_FALSE(fs::exists(target.string() + ".tmp")) << c.what;
        if (c.setup == Setup::PrivateFile) {
            EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

// Root may write into any folder. As root the save runs in a child process
// that has become an ordinary user, so the folder really refuses new files.
bool SaveAsOrdinaryUser() {
    if (geteuid() != 0) {
        SaveSettings();
        return true;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
        SaveSettings();
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SafeSaveTest, AWritableFileInAFolderThatTakesNoNewFilesIsRewrittenInPlace) {
    const fs::path folder = scratch.path() / "locked";
    fs::create_directory(folder);
    UseFolder(folder);
    Name(0, 1) = "Before";
    SaveSettings();
    const fs::path file = SettingsPath();
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, mode);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
        fs::permissions(scratch.path(), fs::perms::others_exec, fs::perm_options::add);
    }
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                    fs::perm_options::remove);
    fs::permissions(folder,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);

    Name(0, 1) = "After";
    const bool ran = SaveAsOrdinaryUser();
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(ran) << "the save as an ordinary user did not run";
    EXPECT_EQ(NameOnDisk(), "After");
    EXPECT_EQ(fs::status(file).permissions(), mode) << "the file keeps its permissions";
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

}  // namespace
