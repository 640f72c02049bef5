#include "headless_game.h"

#include <unistd.h>
#include <cstdlib>

#include "app/replays.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeScratch() {
    std::string pattern = (fs::temp_directory_path() / "quorel-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? fs::path(made) : fs::temp_directory_path();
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
    scratch = MakeScratch();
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
    fs::remove_all(scratch, ignored);
}

// As the main loop runs it: a pass, then what follows a pass of a replay.
void HeadlessGame::Pass(uint32_t milliseconds) {
    AdvanceTestClock(milliseconds);
    RunPass();
    FollowReplay();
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
