// Replays through the real main loop: a game played as a player would is
// recorded, and its replay, checked unseen, ends exactly as the game did,
// down to the fingerprint of its last frame. Watched from the score screen
// it changes no table, option or file; a challenge plays the same boards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/replays.h"
#include "gfx/animated.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/test_control.h"
#include "replay/replay_file.h"
#include "replay/replay_steps.h"
#include "replay_driver.h"
#include "scores/container_file.h"
#include "scores/replay_files.h"
#include "scores/score_tables.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::vector<uint8_t>>;

// Reads every file of the folder into memory, keyed by file name, so that two snapshots can be
// compared byte for byte.
Files FolderFiles(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

// Row 0 of each table is skipped, and only name, score, date and chapter are compared, so display
// lines may differ. b must have at least as many tables and rows as a.
bool SameStoredRows(const ScoreState& a, const ScoreState& b) {
    for (size_t mode = 0; mode < a.ScoreTables.size(); ++mode) {
        for (size_t row = 1; row < a.ScoreTables[mode].size(); ++row) {
            const ScoreEntry& x = a.ScoreTables[mode][row];
            const ScoreEntry& y = b.ScoreTables[mode][row];
            if (x.entryName != y.entryName || x.entryScore != y.entryScore || x.entryDate != y.entryDate ||
                x.entryChapter != y.entryChapter) {
                return false;
            }
        }
    }
    return true;
}

class Replays : public ReplayDriver {
protected:
    // Opens the score screen on the page of the row; returns the row's y.
    int32_t ShowRow(int32_t row) {
        WaitForFade();
        ChooseTitleItem(3);
        // Pages hold ten rows, so row 23 shows on page 20.
        game.ScorePage = (row - 1) / 10 * 10;
        Pass();
        // The first row's y is worked out from the layout below the logo. Each row lies 24 pixels
        // further down, and 8 more reaches into the row. For row 23 on page 20 that is 2*24+8
        // below the first row.
        const int32_t firstRowY = game.gfx.logoY + game.gfx.menuItems[3].height + 28 + 50;
        return firstRowY + (row - game.ScorePage - 1) * 24 + 8;
    }

    void ClickRow(int32_t row) { ClickAt(100, ShowRow(row)); }

    // Pixels of the mark's white in a box of the frame.
    static int32_t BrightPixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        int32_t width = 0;
        int32_t height = 0;
        const std::vector<uint32_t> frame = ReadFramePixels(width, height);
        // Returns 0 when no frame was read or when the box reaches past the frame's edge.
        if (frame.empty() || right >= width || bottom >= height) return 0;
        int32_t bright = 0;
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = left; x <= right; ++x) {
                const uint32_t pixel = frame[static_cast<size_t>(y * width + x)];
                // A pixel counts as bright only when each of its three low bytes is above 200,
                // whatever the channel order.
                if ((pixel & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && ((pixel >> 16) & 0xFF) > 200) ++bright;
            }
        }
        return bright;
    }

    // Runs a watched replay on, each event wait taking 16 ms of the driven
    // clock, until it ends (at most `limit` passes). Returns the passes run.
    int32_t WatchToTheEnd(int32_t limit = 20000) {
        // Each event wait advances the driven clock 16 ms, so Pass(0) still moves the replay on.
        // The advance is put back to 0 before returning.
        SetTestWaitAdvance(16);
        int32_t passes = 0;
        while (game.replay.mode == ReplayMode::Watching && passes < limit) {
            Pass(0);
            ++passes;
        }
        SetTestWaitAdvance(0);
        return passes;
    }
};

TEST_F(Replays, ARecordedGameReplaysToItsStoredRowAndItsLastFrame) {
    PlayRecordedGame("Ada");
    const int32_t row = RowOf("Ada");
    ASSERT_GT(row, 0);
    const ScoreEntry stored = CurrentScoreTable()[static_cast<size_t>(row)];
    // The two default chapters show up as the stored chapter.
    EXPECT_EQ(stored.entryChapter, 2);

    const auto bytes = StoredReplay("Ada");
    ASSERT_TRUE(bytes) << "the row's replay lies beside Quorel.ini";
    const Replay replay = ReadBack(*bytes);
    EXPECT_TRUE(replay.claim.stored);
    EXPECT_EQ(replay.claim.name, "Ada");
    EXPECT_EQ(replay.claim.score, stored.entryScore);
    EXPECT_EQ(replay.claim.date, stored.entryDate);
    EXPECT_EQ(replay.start.background, 1);

    // CheckReplay re-simulates the file. Its verdict must agree with the stored row, the wait
    // count and the digest of the last frame that FinishWithName fingerprinted.
    const ReplayVerdict verdict = CheckReplay(replay);
    EXPECT_TRUE(verdict.matches) << verdict.difference;
    EXPECT_EQ(verdict.outcome.score, stored.entryScore);
    EXPECT_EQ(verdict.outcome.chapters, 2);
    EXPECT_EQ(verdict.frameDigest, lastFrameDigest) << "the replay's last frame is the one the player saw";
    EXPECT_EQ(verdict.waits, replay.waits);
    // Only the number of boards is compared here; the challenge test compares their contents.
    ASSERT_EQ(verdict.boards.size(), boardsSeen.size());
    EXPECT_EQ(game.replay.mode, ReplayMode::Off);
    EXPECT_EQ(CurrentScoreTable()[static_cast<size_t>(row)].entryName, "Ada") << "the check changed no table";
}

TEST_F(Replays, QuorelIniHoldsTheTablesAsBeforeAndARowThatFallsOffLosesItsReplay) {
    game.gameMode = 2;
    PlayRecordedGame("Bo", 1);
    // The settings are parsed and written back out. Equal sizes show that the replay was kept in
    // its own file, not inside the settings.
    const auto payload = ReadSettingsContainer(SettingsPath());
    ASSERT_TRUE(payload);
    SettingsContent content;
    ASSERT_TRUE(ParseSettingsPayload(*payload, content, PayloadSource::OwnFile));
    EXPECT_EQ(payload->size(), SettingsPayloadBytes(content).size()) << "nothing was added to Quorel.ini";
    const std::string file = ReplayFileName(2, CurrentScoreTable()[static_cast<size_t>(RowOf("Bo"))]);
    ASSERT_TRUE(fs::exists(scratch / file));

    // Every other row better, and a new entry after it: the row falls off.
    ScoreTable& table = CurrentScoreTable();
    // Every other row gains 100000, so after ranking Bo is last.
    for (int32_t row = 1; row <= kRankedRows; ++row) {
        if (table[static_cast<size_t>(row)].entryName != "Bo") table[static_cast<size_t>(row)].entryScore += 100000;
    }
    RankScoreTable(2);
    ASSERT_EQ(RowOf("Bo"), kRankedRows);
    // Bo's last row is overwritten by a new entry, and after ranking Bo is found nowhere.
    table[kRankedRows] = ScoreEntry{"Zed", 200000, 3, 1700000000, {}, 0, 0};
    RankScoreTable(2);
    ASSERT_EQ(RowOf("Bo"), 0);
    // Saving the settings is what removes the replay file of a row that is no longer ranked.
    SaveSettings();
    EXPECT_FALSE(fs::exists(scratch / file));
}

TEST_F(Replays, WatchingFromTheScoreScreenChangesNoTableOptionOrFile) {
    PlayRecordedGame("Cy");
    const int32_t row = RowOf("Cy");
    const int32_t rowY = ShowRow(row);
    const Files filesBefore = FolderFiles(scratch);
    const ScoreState scoresBefore = game.scores;
    const int32_t pageBefore = game.ScorePage;
    // Set before watching, so the later check shows the option is back as it was.
    game.optionRasterlines = 0;
    ASSERT_TRUE(RowHasReplay(game.gameMode, CurrentScoreTable()[static_cast<size_t>(row)]));
    EXPECT_EQ(CurrentScoreTable()[static_cast<size_t>(row)].displayLine.back(), ' ');

    ClickAt(100, rowY);
    ASSERT_EQ(game.replay.mode, ReplayMode::Watching);
    EXPECT_EQ(game.screen, Screen::Play);
    // The window is shown so the mark is really drawn and its pixels can be counted.
    SetTestWindowHidden(false);
    const int32_t pad = AttachTestController();
    bool markSeen = false;
    bool fastMarkSeen = false;
    SetTestWaitAdvance(16);
    for (int32_t pass = 0; pass < 120 && game.replay.mode == ReplayMode::Watching; ++pass) {
        // Halfway through the 120 passes, A is pressed, but only when a controller could be
        // attached.
        if (pass == 60 && pad >= 0) SetTestControllerButton(pad, kTestPadA, true);
        Pass(0);
        if (game.replay.mode != ReplayMode::Watching) break;
        // Pixels are sampled only every tenth pass. The first box is where the mark is drawn; the
        // second is where fast running is shown.
        if (pass % 10 != 0) continue;
        markSeen = markSeen || BrightPixels(207, 476, 283, 492) > 20;
        fastMarkSeen = fastMarkSeen || (game.replay.fastForward && BrightPixels(284, 476, 310, 492) > 10);
    }
    EXPECT_TRUE(markSeen) << "the replay carries its mark";
    if (pad >= 0) {
        EXPECT_TRUE(fastMarkSeen) << "A held runs the replay fast, and the mark says so";
    }
    // Hidden again, the rest of the replay runs without drawing.
    SetTestWindowHidden(true);
    WatchToTheEnd();

    EXPECT_EQ(game.replay.mode, ReplayMode::Off);
    EXPECT_EQ(game.screen, Screen::Scores);
    EXPECT_EQ(game.ScorePage, pageBefore);
    EXPECT_TRUE(SameStoredRows(game.scores, scoresBefore));
    EXPECT_EQ(game.optionRasterlines, 0) << "the replay's own option is put back";
    EXPECT_EQ(FolderFiles(scratch), filesBefore);
    EXPECT_FALSE(LoopHasEnded());
    if (pad >= 0) DetachTestController(pad);
}

TEST_F(Replays, EscTakesTheWatcherBackAtOnceAndAClosedWindowClosesTheGame) {
    PlayRecordedGame("Di", 1);
    ClickRow(RowOf("Di"));
    Pass();
    ASSERT_EQ(game.replay.mode, ReplayMode::Watching);
    SetTestWaitAdvance(16);
    Passes(30, 0);
    // 27 is the Esc character.
    PushTestCharacter(27);
    Pass(0);
    EXPECT_EQ(game.replay.mode, ReplayMode::Off);
    EXPECT_EQ(game.screen, Screen::Scores);
    EXPECT_FALSE(LoopHasEnded()) << "Esc in a replay does not close the game";

    ClickRow(RowOf("Di"));
    Pass();
    ASSERT_EQ(game.replay.mode, ReplayMode::Watching);
    // A close request while watching ends replay mode and, unlike Esc, the main loop too.
    PushTestCloseRequest();
    Pass(0);
    SetTestWaitAdvance(0);
    EXPECT_EQ(game.replay.mode, ReplayMode::Off);
    EXPECT_TRUE(LoopHasEnded());
}

TEST_F(Replays, AChallengePlaysTheSameBoardsAndIsRecordedLikeAnyOther) {
    game.gameMode = 3;  // Wired: every board's sizes are drawn too
    // Three chapters give four boards seen.
    PlayRecordedGame("Eve", 3);
    const std::vector<BoardSeen> original = boardsSeen;
    const Replay replay = ReadBack(*StoredReplay("Eve"));
    const ReplayVerdict verdict = CheckReplay(replay);
    ASSERT_TRUE(verdict.matches) << verdict.difference;

    game.gameMode = 0;
    game.optionBackground = 0;  // other options, another pace: the same boards all the same
    // The challenge takes its mode from the replay, as the assertion below checks, whatever mode
    // was set before.
    BeginChallenge(replay, verdict);
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Play; }));
    EXPECT_EQ(game.gameMode, 3);
    WaitForClock();
    // Every board but the last must equal the original's. The boards are played at a different
    // pace and hit on the last pattern place instead of the first.
    for (size_t chapter = 0; chapter + 1 < original.size(); ++chapter) {
        EXPECT_EQ(CurrentBoard(), original[chapter]) << "chapter " << chapter + 1;
        Passes(static_cast<int>(chapter) * 7 + 3, 9);
        ClickSquare(PatternPlaces().back());
        WaitForNextChapter();
        WaitForClock();
    }
    EXPECT_EQ(CurrentBoard(), original.back());
    boardsSeen.clear();
    FinishWithName("Fay");
    const auto bytes = StoredReplay("Fay");
    ASSERT_TRUE(bytes);
    const Replay challenger = ReadBack(*bytes);
    EXPECT_TRUE(challenger.challenged);
    // The challenger's file carries the challenged game's verified score.
    EXPECT_EQ(challenger.challenge.score, verdict.outcome.score);
    const ReplayVerdict again = CheckReplay(challenger);
    EXPECT_TRUE(again.matches) << again.difference;
    // lastFrameDigest now holds the last frame of this second game, stored by FinishWithName.
    EXPECT_EQ(again.frameDigest, lastFrameDigest);
}

TEST_F(Replays, InputThatEndsEarlyOrRunsOnIsToldPlainlyAndBounded) {
    PlayRecordedGame("Gil", 1);
    const Replay whole = ReadBack(*StoredReplay("Gil"));

    Replay cut = whole;
    size_t at = 0;
    uint32_t waits = 0;
    // Reads steps until half the waits have been read. at then stops just after that wait, so cut
    // keeps exactly that many.
    while (waits < whole.waits / 2) {
        if (ReadStep(cut.steps, at).kind == ReplayStep::Kind::Wait) ++waits;
    }
    cut.steps.resize(at);
    cut.waits = waits;
    ReplayVerdict verdict = CheckReplay(cut);
    EXPECT_FALSE(verdict.matches);
    EXPECT_EQ(verdict.difference, "its input ends before the game does");

    Replay longer = whole;
    // 5000 empty waits of 16 ms are added after the end, and the verdict counts exactly those
    // extra waits.
    for (int32_t extra = 0; extra < 5000; ++extra) AppendWaitStep(longer.steps, 16, kEventNone, 0);
    longer.waits += 5000;
    verdict = CheckReplay(longer);
    EXPECT_FALSE(verdict.matches);
    EXPECT_EQ(verdict.difference, "the game ends 5000 waits before its input does");

    // A pause that never ends: the re-simulation stops where its input does.
    Replay endless = whole;
    // Cut at the same point, then a pause key and 200000 waits of 15 ms. The count is the kept
    // waits, plus the pause's wait, plus the extra ones.
    endless.steps.resize(at);
    AppendWaitStep(endless.steps, 16, kEventChar, 'p');
    for (int32_t extra = 0; extra < 200000; ++extra) AppendWaitStep(endless.steps, 15, kEventNone, 0);
    endless.waits = waits + 200001;
    verdict = CheckReplay(endless);
    EXPECT_FALSE(verdict.matches);
    EXPECT_EQ(verdict.difference, "its input ends before the game does");
    // Every wait is consumed even though the game never ends, so the check is bounded by its
    // input.
    EXPECT_EQ(verdict.waits, endless.waits);
    EXPECT_EQ(game.replay.mode, ReplayMode::Off);
}

// The fingerprint is taken of what is drawn, not of pixels: a session with
// no window, no renderer and no sound comes to the same one.
TEST_F(Replays, ASessionWithoutDevicesChecksToTheSameFrame) {
    PlayRecordedGame("Hal", 1);
    const std::vector<uint8_t> bytes = *StoredReplay("Hal");
    ShutDown();
    shutDown = true;
    // The devices are shut down, and a session made only for checking reads and re-simulates the
    // stored bytes.
    StartUpForChecking();
    const CheckedReplay checked = CheckReplayBytes(bytes);
    ShutDownChecking();
    ASSERT_TRUE(checked.replay) << checked.problem;
    EXPECT_TRUE(checked.verdict.matches) << checked.verdict.difference;
    EXPECT_EQ(checked.verdict.frameDigest, lastFrameDigest);
}

// What makes a pass repeatable: the tick it sees stands still until the
// next event wait, and saving Quorel.ini draws nothing from the game's
// chance.
TEST_F(Replays, APassSeesOneTickAndASaveLeavesTheChanceAlone) {
    // With the test clock released, TickCount stays at what the last WaitForEvent saw.
    // Busy-waiting 3 ms of wall time does not change it, while the next WaitForEvent takes in at
    // least those 3 ms.
    ReleaseTestClock();
    WaitForEvent(0);
    const uint32_t passTick = TickCount();
    const uint32_t wallStart = WallTickCount();
    while (WallTickCount() - wallStart < 3) {
    }
    EXPECT_EQ(TickCount(), passTick);
    WaitForEvent(0);
    EXPECT_GE(TickCount() - passTick, 3u);
    // The driven clock is set again, at 50000, for the rest of the test.
    SetTestClock(50000);

    const RandomSourceState before = CurrentRandomSource();
    // Saving must not draw from the seeded source, while a RandomInt call draws exactly once.
    SaveSettings();
    EXPECT_EQ(CurrentRandomSource().draws, before.draws);
    RandomInt(5);
    EXPECT_EQ(CurrentRandomSource().draws, before.draws + 1);
}

TEST_F(Replays, TheSeededSourceGoesBackToAnyStateItWasIn) {
    // After 2000 draws from seed 77, setting the state to seed 77 with n draws replays draw n in
    // any order. It also leaves the draw count at n+1.
    SeedRandom(77);
    std::vector<int32_t> draws;
    for (int32_t i = 0; i < 2000; ++i) draws.push_back(RandomInt(1000));
    for (const uint64_t from : {uint64_t{1500}, uint64_t{3}, uint64_t{1999}, uint64_t{0}, uint64_t{700}}) {
        SetRandomSource({77, from});
        EXPECT_EQ(RandomInt(1000), draws[static_cast<size_t>(from)]) << from;
        EXPECT_EQ(CurrentRandomSource().draws, from + 1);
    }
}

}  // namespace
