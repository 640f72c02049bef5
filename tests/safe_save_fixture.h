// A fixture for the settings file's saves: the game's state in a scratch
// folder of its own, with a way to read back what the disk holds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "headless_game.h"
#include "platform/test_control.h"
#include "platform/utf8_paths.h"
#include "scores/container_file.h"
#include "scores/safe_save.h"
#include "scores/settings_file.h"
#include "state/game_state.h"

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

    void UseFolder(const std::filesystem::path& folder) {
        game.startDirectory = Utf8FromPath(folder / "");
    }
    std::string& Name(int32_t mode, int32_t row) { return game.scores.ScoreTables[mode][row].entryName; }

    // Loads the file afresh and says which name row 1 of table 0 holds, or
    // "(unreadable)" when the file does not read whole.
    std::string NameOnDisk() {
        if (!ReadContainer(SettingsPath())) return "(unreadable)";
        const std::string kept = game.startDirectory;
        ResetGameState();
        game.startDirectory = kept;
        LoadSettings();
        return Name(0, 1);
    }

    ScratchDirectory scratch;
};
