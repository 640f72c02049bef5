// A name stored in the name entry is on the disk at once: a game killed right
// after (SIGKILL, so no shutdown runs) still has it on its next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/main_loop.h"
#include "flow/screen_flow.h"
#include "headless_game.h"
#include "platform/test_control.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kStoredDate = 1700000000;  // unlike every default row's date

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

// The child: a whole game that reaches the name entry with 2500 points,
// stores "Kira", says so on the pipe and waits to be killed.
[[noreturn]] void PlayUntilTheNameIsStored(int toParent) {
    if (!StartHeadless()) _exit(2);
    game.board.score = 2500;
    game.board.chapter = 8;
    BeginNameEntry();
    RunPass();
    game.screens.NameBuffer.clear();
    for (char c : std::string("Kira")) TypedPass(c);
    TypedPass(13);
    const char stored = game.scores.ScoreTables[0][39].entryName == "Kira" ? 'y' : 'n';
    if (write(toParent, &stored, 1) != 1) _exit(3);
    for (;;) pause();
}

TEST(NameEntrySave, AStoredNameSurvivesTheGameBeingKilledRightAfter) {
    ScratchDirectory scratch;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        PlayUntilTheNameIsStored(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    char stored = 0;
    const bool heard = read(pipeEnds[0], &stored, 1) == 1;
    close(pipeEnds[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(heard) << "the game ended before it stored the name";
    ASSERT_EQ(stored, 'y') << "the name entry did not store the name";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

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
