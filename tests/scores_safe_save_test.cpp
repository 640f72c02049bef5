// Saves of the settings file that survive a crash at any step, and a payload
// that packing does not shrink, where a plain replace-by-rename would lose
// the player's changes. What each system adds (links, permissions, a folder
// that takes no new files; Windows' rename and its sharing of open files) is
// in scores_safe_save_test_posix.cpp and scores_safe_save_test_windows.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "safe_save_fixture.h"
#include "scores/score_tables.h"
#include "scores/settings_payload.h"

namespace {

namespace fs = std::filesystem;

struct InterruptCase {
    SaveStep step;
    bool temporaryBlocked;  // a folder holds the temporary name, so the save goes in place
    const char* expected;
};

// GCC 12 at -O3 (the Windows build) takes the short strings made here for
// copies that could overlap (-Wrestrict, GCC bug 105329); they cannot.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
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
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

enum class Setup { Unshrinkable, Largest };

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

TEST_F(SafeSaveTest, PayloadsThatPackingDoesNotShrinkReachTheDisk) {
    const std::vector<MendCase> cases{
        {"payload that packing does not shrink", Setup::Unshrinkable},
        {"the largest payload a settings file may hold", Setup::Largest},
    };
    for (const MendCase& c : cases) {
        const fs::path folder = scratch.path() / c.what;
        fs::create_directories(folder);
        UseFolder(folder);
        LoadSettings();
        SaveSettings();

        FillWithNoise(c.setup == Setup::Unshrinkable ? 20 : kMaxNameLength);
        Name(0, 1) = "Changed";
        const Game saved = game;
        SaveSettings();

        const auto payload = ReadContainer(SettingsPath());
        ASSERT_TRUE(payload) << c.what;
        if (c.setup == Setup::Unshrinkable) {
            EXPECT_GT(fs::file_size(folder / "Quorel.ini"), payload->size()) << "premise: packing gains nothing";
        } else {
            // Every name as long as may be, but row 1's "Changed".
            EXPECT_EQ(payload->size(), kLargestSettingsPayload - (kMaxNameLength - 7)) << "premise: the largest";
        }
        EXPECT_EQ(NameOnDisk(), "Changed") << c.what;
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
            for (int32_t row = 1; row <= kRankedRows; ++row) {
                ASSERT_EQ(Name(mode, row), saved.scores.ScoreTables[mode][row].entryName) << c.what;
            }
        }
        EXPECT_FALSE(fs::exists(folder / "Quorel.ini.tmp")) << c.what;
    }
}

}  // namespace
