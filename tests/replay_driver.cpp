/*
 * Drives the game through its real main loop for the replay tests and keeps what the player saw
 * for later comparison. SetUp runs before any game: it turns the background on and hides the
 * window. PlayRecordedGame then plays a fixed script chapter by chapter, snapshotting each board
 * with CurrentBoard. It hands off to FinishWithName, which runs out the clock, types the name and
 * fingerprints the frames back to the title. RowOf, StoredReplay and ReadBack then find the stored
 * row, load its replay file and parse it, so they look for what FinishWithName stored.
 */
#include "replay_driver.h"

#include <algorithm>

#include "game/board.h"
#include "gfx/animated.h"
#include "platform/graphics.h"
#include "platform/test_control.h"
#include "replay/replay_file.h"
#include "scores/replay_files.h"
#include "scores/score_tables.h"

// The window counts as minimised: nothing is drawn, which keeps thousands
// of passes quick, and the game plays exactly the same (frames are still
// fingerprinted where asked).
void ReplayDriver::SetUp() {
    // The base setup runs first, so the background option set next is already in place when a game
    // is later started from the title.
    GameDriver::SetUp();
    game.optionBackground = 1;
    SetTestWindowHidden(true);
    WaitForFade();
}

void ReplayDriver::SeenPass(uint32_t milliseconds) {
    // The fingerprint is asked for before the pass, so the frame that this pass draws is the one
    // digested.
    DigestNextFrame();
    Pass(milliseconds);
}

BoardSeen ReplayDriver::CurrentBoard() const {
    BoardSeen seen;
    const BoardState& board = game.board;
    seen.gridMax = board.gridMax;
    seen.patternSize = board.patternSize;
    seen.targetColumn = game.target.targetColumn;
    seen.targetRow = game.target.targetRow;
    // lastCellIndex is inclusive: a board whose lastCellIndex is 24 yields 25 entries. Each entry
    // records only whether a stone is present, not which stone.
    for (int32_t i = 0; i <= board.lastCellIndex; ++i) seen.stones.push_back(board.board[static_cast<size_t>(i)].stone != 0);
    return seen;
}

SquarePosition ReplayDriver::PlaceWithoutPattern() {
    const std::vector<SquarePosition> places = PatternPlaces();
    // This is the highest start at which a pattern-sized square still fits. With gridMax 7 and
    // patternSize 3, corner is 5, so rows and columns 0 to 5 are tried.
    const int32_t corner = game.board.gridMax - game.board.patternSize + 1;
    for (int32_t row = 0; row <= corner; ++row) {
        for (int32_t column = 0; column <= corner; ++column) {
            // Scans row by row and returns the first start that is not one of the pattern's
            // places, so clicking there records a miss.
            const bool matches = std::any_of(places.begin(), places.end(), [&](const SquarePosition& place) {
                return place.column == column && place.row == row;
            });
            if (!matches) return {column, row};
        }
    }
    return places.front();  // every place matches: the miss is a hit
}

void ReplayDriver::ClickMenuLabel() {
    // Clicking while the label still glides would aim at a moving target. The offset of 10 and 8
    // lands a few pixels in from its rounded position.
    ASSERT_TRUE(PassUntil([] { return game.flow.labelGlide.moving == 0; }));
    ClickAt(RoundToNearest(game.flow.labelGlide.x) + 10, RoundToNearest(game.flow.labelGlide.y) + 8);
}

void ReplayDriver::PlayRecordedGame(const std::string& name, int32_t chapters) {
    StartGameFromTitle(game.gameMode, true);
    ASSERT_TRUE(game.replay.recording) << "\"start\" starts the recording";
    for (int32_t chapter = 1; chapter <= chapters; ++chapter) {
        boardsSeen.push_back(CurrentBoard());
        // Six short passes, with the cursor moved before each, put cursor steps and waits of 7 to
        // 12 ms into the recording.
        for (int32_t step = 0; step < 6; ++step) {
            SetTestCursor(100 + 37 * step, 120 + 23 * step);  // the mouse wanders over the board
            Pass(7 + step);
        }
        if (chapter == 1) {
            // Only chapter 1 adds an off-board click and a pause. Each event wait advances the
            // test clock 17 ms, so 'x' falls due 30 such waits from now, while 'p' is queued at
            // once. The advance goes back to 0 so later passes keep their own timing.
            ClickAt(2, 2);  // beside the board: nothing
            SetTestWaitAdvance(17);
            ScheduleTestCharacter(TickCount() + 17 * 30, 'x');
            PushTestCharacter('p');
            Pass(0);
            SetTestWaitAdvance(0);
        }
        // Only chapter 2 also clicks outside the pattern, so the recording holds a miss before the
        // hit.
        if (chapter == 2) ClickSquare(PlaceWithoutPattern());
        ClickSquare(PatternPlaces().front());
        // The next board and its clock are waited for before the snapshot taken at the top of the
        // next chapter.
        WaitForNextChapter();
        WaitForClock();
    }
    // One board more than chapters is kept: the board reached after the last hit.
    boardsSeen.push_back(CurrentBoard());
    FinishWithName(name);
}

void ReplayDriver::FinishWithName(const std::string& name) {
    SetTestCursor(-1, -1);
    Type(8);  // Backspace: the clock runs out at its next second
    ASSERT_TRUE(PassUntil([] { return game.board.gameOver; }, 200, 50));
    Passes(20);
    ClickMenuLabel();
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::NameEntry; }));
    // The name entry offers the last name typed; Backspace takes it away.
    for (size_t typed = game.screens.NameBuffer.size(); typed > 0; --typed) Type(8);
    for (const char c : name) Type(c);
    Type(13);
    // Every pass on the way back to the title is fingerprinted, so the digest read after the loop
    // is that of the last frame drawn. The 200 passes bound the wait, and the assertion below
    // reports a stall.
    for (int32_t pass = 0; pass < 200 && game.screen != Screen::Title; ++pass) SeenPass();
    ASSERT_EQ(game.screen, Screen::Title);
    lastFrameDigest = LastFrameDigest();
    ASSERT_FALSE(game.replay.recording) << "the recording ends with the name entry";
}

int32_t ReplayDriver::RowOf(const std::string& name) const {
    const ScoreTable& table = CurrentScoreTable();
    // Rows are numbered from 1, so 0 is free to mean the name is not ranked. A duplicate name
    // yields its lowest-numbered row.
    for (int32_t row = 1; row <= kRankedRows; ++row) {
        if (table[static_cast<size_t>(row)].entryName == name) return row;
    }
    return 0;
}

std::optional<std::vector<uint8_t>> ReplayDriver::StoredReplay(const std::string& name) const {
    const int32_t row = RowOf(name);
    if (row == 0) return std::nullopt;
    // The file name is built from the game mode and the row's entry as it stands in the current
    // table.
    return ReadReplayFileBytes(ReplayFilePath(ReplayFileName(game.gameMode, CurrentScoreTable()[static_cast<size_t>(row)])));
}

Replay ReplayDriver::ReadBack(const std::vector<uint8_t>& bytes) const {
    ReplayRead read = ReadReplayFile(bytes);
    // A failed read is reported without stopping the test, and an empty Replay is returned so the
    // caller can go on.
    EXPECT_TRUE(read.replay) << read.problem;
    return read.replay ? *read.replay : Replay{};
}
