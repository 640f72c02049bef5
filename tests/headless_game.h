// A fixture that starts the whole game headless in a scratch directory of its
// own, with the clock, the random source, the cursor and the focus under the
// test's control.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "platform/test_control.h"
#include "state/game_state.h"

class HeadlessGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one pass, first moving the clock on by `milliseconds`.
    void Pass(uint32_t milliseconds = 16);
    void Passes(int count, uint32_t milliseconds = 16);
    // One pass that receives this typed character.
    void Type(int32_t asciiCode);
    // One pass per press of this key (kTestKeyUp .. kTestKeySpace); Space
    // takes a second pass for the space it types.
    void Press(int32_t key, int times = 1);
    // One pass with a left click at (x, y).
    void ClickAt(int32_t x, int32_t y);
    uint32_t FramePixel(int32_t x, int32_t y);
    // Saves the last frame under the test output folder, for a person to look at.
    void SaveFrame(const std::string& name);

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
