/*
 * Gives tests a scratch working folder: ScratchDirectory makes and enters one for its lifetime,
 * then goes back and deletes it. HeadlessGame's SetUp does the same, in a named subfolder when one
 * is set, and starts the driven game. TearDown shuts the game down before it restores the folder.
 */
#include "headless_game.h"

#include "platform/files.h"
#include "platform/utf8_paths.h"

namespace fs = std::filesystem;

namespace {

// The test stops with an exception where no folder can be made, rather than
// working (and cleaning up) in the temporary folder itself.
fs::path MakeScratch() {
    const fs::path made = PathFromUtf8(MakeScratchFolder("quorel-test"));
    if (made.empty()) throw fs::filesystem_error("no scratch folder", std::make_error_code(std::errc::io_error));
    return made;
}

}  // namespace

// Members start in declaration order, so the folder exists before the old current path is saved.
ScratchDirectory::ScratchDirectory() : directory(MakeScratch()), previous(fs::current_path()) {
    fs::current_path(directory);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    fs::current_path(previous, ignored);
    fs::remove_all(directory, ignored);
}

void HeadlessGame::SetUp() {
    previousDirectory = fs::current_path();
    scratchRoot = PathFromUtf8(MakeScratchFolder("quorel-test"));
    ASSERT_FALSE(scratchRoot.empty()) << "no scratch folder";
    scratch = folderName.empty() ? scratchRoot : scratchRoot / PathFromUtf8(folderName);
    fs::create_directories(scratch);
    fs::current_path(scratch);
    std::string error;
    started = StartDrivenGame(startTick, 1236684612, 12345, error);
    ASSERT_TRUE(started) << error;
}

void HeadlessGame::TearDown() {
    // TearDown runs even after a failed SetUp assertion, so it undoes only what was actually done.
    if (started && !shutDown) ShutDown();
    ReleaseTestRun();
    std::error_code ignored;
    fs::current_path(previousDirectory, ignored);
    if (!scratchRoot.empty()) fs::remove_all(scratchRoot, ignored);
}
