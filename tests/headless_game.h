// A fixture that starts the whole game headless in a scratch directory of its
// own, with the clock, the random source, the cursor and the focus under the
// test's control. The passes, clicks and keys that drive it are in
// driven/driven_game.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "driven/driven_game.h"
#include "platform/test_control.h"
#include "state/game_state.h"

class HeadlessGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Where the driven clock stands when the game starts.
    uint32_t startTick = 1000;
    // A folder of this name (UTF-8) in the scratch folder, when set, is where
    // the game starts and `scratch` points.
    std::string folderName;
    bool started = false;
    bool shutDown = false;
    std::filesystem::path scratch;
    std::filesystem::path scratchRoot;
    std::filesystem::path previousDirectory;
};

// Moves into a fresh scratch directory for the life of the object.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return directory; }

private:
    std::filesystem::path directory;
    std::filesystem::path previous;
};
