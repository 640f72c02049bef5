// A name stored in the name entry is on the disk at once: a game that ends
// right after without its shutdown (killed, or the power gone) still has it
// on its next start. What the disk holds right after the name is stored is
// taken aside, the game's own save at its end is undone with it, and a new
// start must find the name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "flow/screen_flow.h"
#include "headless_game.h"
#include "platform/test_control.h"
#include "scores/file_bytes.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kStoredDate = 1700000000;  // unlike every default row's date
constexpr size_t kLargestFile = 1 << 20;

bool StartHeadless() {
    DriveTestRun(1000, kStoredDate, 4);
    std::string error;
    if (!StartUp(true, error)) return false;
    DiscardPendingEvents();
    return true;
}

void TypedPass(int32_t code) {
    PushTestCharacter(code);
    AdvanceTestClock(16);
    RunPass();
}

TEST(NameEntrySave, AStoredNameSurvivesTheGameEndingRightAfterWithoutItsShutdown) {
    ScratchDirectory scratch;
    ASSERT_TRUE(StartHeadless());
    game.board.score = 2500;
    game.board.chapter = 8;
    BeginNameEntry();
    RunPass();
    game.screens.NameBuffer.clear();
    for (char c : std::string("Kira")) TypedPass(c);
    TypedPass(13);
    ASSERT_EQ(game.scores.ScoreTables[0][39].entryName, "Kira") << "the name entry did not store the name";
    const std::optional<std::vector<uint8_t>> onDisk = ReadFileBytes("Quorel.ini", kLargestFile);
    ShutDown();
    ReleaseTestRun();
    ASSERT_TRUE(onDisk) << "nothing was saved when the name was stored";
    ASSERT_TRUE(WriteFileBytes("Quorel.ini", *onDisk));

    ASSERT_TRUE(StartHeadless());
    const ScoreEntry& entry = game.scores.ScoreTables[0][39];
    EXPECT_EQ(entry.entryName, "Kira");
    EXPECT_EQ(entry.entryScore, 2500);
    EXPECT_EQ(entry.entryChapter, 7);
    EXPECT_EQ(entry.entryDate, kStoredDate);
    ShutDown();
    ReleaseTestRun();
}

}  // namespace
