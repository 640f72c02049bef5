#include "headless_game.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/utf8_paths.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeScratch() {
    const std::string made = MakeScratchFolder("quorel-test");
    return !made.empty() ? PathFromUtf8(made) : fs::temp_directory_path();
}

fs::path OutputFolder() {
    const char* configured = std::getenv("QUOREL_TEST_OUTPUT");
    fs::path folder = configured != nullptr ? fs::path(configured) : fs::temp_directory_path() / "quorel-frames";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

}  // namespace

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
    scratchRoot = MakeScratch();
    scratch = folderName.empty() ? scratchRoot : scratchRoot / PathFromUtf8(folderName);
    fs::create_directories(scratch);
    fs::current_path(scratch);
    DriveTestRun(startTick, 1236684612, 12345);
    std::string error;
    started = StartUp(true, error);
    ASSERT_TRUE(started) << error;
    DiscardPendingEvents();
}

void HeadlessGame::TearDown() {
    if (started && !shutDown) ShutDown();
    ReleaseTestRun();
    std::error_code ignored;
    fs::current_path(previousDirectory, ignored);
    fs::remove_all(scratchRoot, ignored);
}

void HeadlessGame::Pass(uint32_t milliseconds) {
    AdvanceTestClock(milliseconds);
    RunPass();
}

void HeadlessGame::Passes(int count, uint32_t milliseconds) {
    for (int i = 0; i < count; ++i) Pass(milliseconds);
}

void HeadlessGame::Type(int32_t asciiCode) {
    PushTestCharacter(asciiCode);
    Pass();
}

void HeadlessGame::Press(int32_t key, int times) {
    for (int i = 0; i < times; ++i) {
        PushTestKey(key);
        Pass();
        if (key == kTestKeySpace) Pass();
    }
}

void HeadlessGame::ClickAt(int32_t x, int32_t y) {
    SetTestCursor(x, y);
    PushTestLeftClick();
    Pass();
}

uint32_t HeadlessGame::FramePixel(int32_t x, int32_t y) {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels = ReadFramePixels(width, height);
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return 0xFFFFFFFFu;
    return pixels[static_cast<size_t>(y) * width + x];
}

void HeadlessGame::SaveFrame(const std::string& name) { SaveFrameAsPng((OutputFolder() / (name + ".png")).string()); }
