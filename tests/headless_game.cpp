#include "headless_game.h"

namespace fs = std::filesystem;

// The test stops with an exception where no folder can be made, rather than
// working (and cleaning up) in the temporary folder itself.
ScratchDirectory::ScratchDirectory() : directory(MakeScratchFolder("quorel-test")), previous(fs::current_path()) {
    fs::current_path(directory);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    fs::current_path(previous, ignored);
    fs::remove_all(directory, ignored);
}

void HeadlessGame::SetUp() {
    previousDirectory = fs::current_path();
    scratch = MakeScratchFolder("quorel-test");
    ASSERT_FALSE(scratch.empty()) << "no scratch folder";
    fs::current_path(scratch);
    std::string error;
    started = StartDrivenGame(startTick, 1236684612, 12345, error);
    ASSERT_TRUE(started) << error;
}

void HeadlessGame::TearDown() {
    if (started && !shutDown) ShutDown();
    ReleaseTestRun();
    std::error_code ignored;
    fs::current_path(previousDirectory, ignored);
    if (!scratch.empty()) fs::remove_all(scratch, ignored);
}
