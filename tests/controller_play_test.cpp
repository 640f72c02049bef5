// A game controller, plugged in through SDL's virtual joystick driver and
// played through the real passes: the d-pad and the stick as the arrows, A
// as Space, B as Enter, Start as P; held directions repeat; the first
// controller that acts is the one that counts; the name entry spelled the
// arcade way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flow/screen_flow.h"
#include "game_driver.h"
#include "gfx/animated.h"
#include "platform/test_control.h"

namespace {

// Each test starts with the title faded in and one virtual controller, pad, already opened by a
// pass. Tap and TapOn take two passes per press, so the game sees every press and every release.
class ControllerPlay : public GameDriver {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        CaptureFrames(false);
        WaitForFade();
        // AttachTestController returns a negative number when no controller could be made. The
        // assertion stops the test there.
        pad = AttachTestController();
        ASSERT_GE(pad, 0) << "SDL's virtual joystick driver made no controller";
        Pass();  // the game hears of it and opens it
    }

    // A press and a release, one pass each.
    void Tap(int32_t button, int32_t times = 1) { TapOn(pad, button, times); }
    void TapOn(int32_t controller, int32_t button, int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) {
            SetTestControllerButton(controller, button, true);
            Pass();
            SetTestControllerButton(controller, button, false);
            Pass();
        }
    }

    // The index of the controller attached in SetUp; it stays -1 until then.
    int32_t pad = -1;
};

// The two Down taps move the pointer to the menu items at y 185 and 237. A then clicks the second
// item, menuChoice 2. On the settings screen the first Left only brings the first row into view.
// The second Left clicks that row's <, and gameMode goes from 0 to 5.
TEST_F(ControllerPlay, TheDpadMovesAClicksAndBLeavesAsEnterDoes) {
    Tap(kTestPadDown);
    EXPECT_EQ(game.mouseY, 185) << "the first press: start";
    Tap(kTestPadDown);
    EXPECT_EQ(game.mouseY, 237) << "set";
    Tap(kTestPadA);
    EXPECT_EQ(game.flow.menuChoice, 2);
    // The wait lasts until the fade has finished, so that the Left presses are not lost to it.
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Settings && game.flow.fadePulse.running == 0; }));
    Tap(kTestPadLeft);
    EXPECT_EQ(game.gameMode, 0) << "the first press only shows the first row";
    Tap(kTestPadLeft);
    EXPECT_EQ(game.gameMode, 5) << "Left clicks the row's <";
    Tap(kTestPadB);
    EXPECT_EQ(game.flow.fadePulse.running, 1) << "B clicked the label";
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Title; }));
}

// The first stick position, 12000 and -9000, lies inside the dead zone and moves nothing. In 20000
// and 30000 the vertical part is larger, so it counts as Down. The first press lands on the
// top-left cell. Then 34 passes of 10 ms bring no repeat. The 35th pass, at 350 ms, moves one row.
// After that a row is added every 90 ms: 8 passes give nothing and the ninth moves.
TEST_F(ControllerPlay, HeldDirectionsRepeatAndTheStickHasADeadZone) {
    StartGameDirectly(0);
    const int32_t originX = game.board.boardOriginX;
    SetTestControllerStick(pad, 12000, -9000);
    Pass();
    EXPECT_EQ(game.mouseX, -1) << "within the dead zone the stick says nothing";
    SetTestControllerStick(pad, 20000, 30000);
    Pass(10);
    EXPECT_EQ(game.cursor.cursorY, game.board.boardOriginY) << "leaning mostly down: the first press, top left";
    Passes(34, 10);
    EXPECT_EQ(game.pointer.row, 0) << "no repeat before 350 ms";
    Pass(10);
    EXPECT_EQ(game.pointer.row, 1);
    Passes(8, 10);
    EXPECT_EQ(game.pointer.row, 1);
    Pass(10);
    EXPECT_EQ(game.pointer.row, 2) << "then every 90 ms";
    SetTestControllerStick(pad, 0, 0);
    Passes(30, 10);
    EXPECT_EQ(game.pointer.row, 2) << "a centred stick stops";

    // A held d-pad Right moves 16 pixels at once. Another 35 passes of 10 ms, 350 ms, move it a
    // further 16.
    SetTestControllerButton(pad, kTestPadRight, true);
    Pass(10);
    EXPECT_EQ(game.cursor.cursorX, originX + 16);
    Passes(35, 10);
    EXPECT_EQ(game.cursor.cursorX, originX + 32) << "a held d-pad repeats as well";
    SetTestControllerButton(pad, kTestPadRight, false);
    Passes(30, 10);
    EXPECT_EQ(game.cursor.cursorX, originX + 32);
}

// Stick at 8000 on pad is under the dead zone, so it does not make pad act. X on the second
// controller, though it means nothing, makes that one active, and pad's Down is then ignored. Two
// Downs on the second controller reach y 237. Its full-down stick moves one step at once, to 289.
// Once it is unplugged, its held stick stops repeating, and pad's Up is heard again.
TEST_F(ControllerPlay, TheFirstControllerThatActsIsTheOneThatCountsUntilUnplugged) {
    const int32_t second = AttachTestController();
    ASSERT_GE(second, 0);
    Pass();
    SetTestControllerStick(pad, 8000, 0);
    Pass();
    TapOn(second, kTestPadX);  // a button without a meaning still makes it act
    Tap(kTestPadDown);
    EXPECT_EQ(game.mouseX, -1) << "the first controller came second";
    TapOn(second, kTestPadDown, 2);
    EXPECT_EQ(game.mouseY, 237);
    SetTestControllerStick(second, 0, 32767);
    Pass();
    EXPECT_EQ(game.mouseY, 289);
    DetachTestController(second);
    Passes(40, 10);
    EXPECT_EQ(game.mouseY, 289) << "an unplugged controller's held stick repeats no more";
    Tap(kTestPadUp);
    EXPECT_EQ(game.mouseY, 237) << "the other one takes over";
}

// Each wait advances the clock by 17 ms, and the scheduled presses arrive at set multiples of
// that. The only call is Pass(0), and the whole pause runs inside it. It starts with Start held
// down and ends only with the Start press at 40 waits. The Start press at 5 waits and the A press
// at 30 do not end it. The test then asks for a later clock and for lastSecondTick to be Now() +
// 500.
TEST_F(ControllerPlay, StartPausesAndOnlyStartEndsThePause) {
    StartGameDirectly(0);
    SetTestWaitAdvance(17);
    const uint32_t start = static_cast<uint32_t>(Now());
    ScheduleTestControllerButton(start + 17 * 2, pad, kTestPadStart, false);
    ScheduleTestControllerButton(start + 17 * 5, pad, kTestPadStart, true);  // while darkening: ignored
    ScheduleTestControllerButton(start + 17 * 6, pad, kTestPadStart, false);
    ScheduleTestControllerButton(start + 17 * 30, pad, kTestPadA, true);  // at full black: not Start
    ScheduleTestControllerButton(start + 17 * 40, pad, kTestPadStart, true);
    SetTestControllerButton(pad, kTestPadStart, true);
    Pass(0);
    EXPECT_EQ(game.flow.pausePulse.value, 0) << "the pause has ended";
    EXPECT_GT(Now() - static_cast<int32_t>(start), 17 * 40);
    EXPECT_EQ(game.playScreen.lastSecondTick, Now() + 500);
    EXPECT_FALSE(game.board.chapterSolved) << "A in the pause clicked nothing";
}

// The name buffer is set to "Jo" directly, so the free place is the third one. Up and Down turn
// the character there. Right moves on to the next place, and Left removes the last character. A
// typed 'x' keeps the chosen character and follows it.
TEST_F(ControllerPlay, OnTheNameEntryTheControllerSpellsTheArcadeWay) {
    SetTestDate(1700000000);
    game.board.score = 2500;
    game.board.chapter = 4;
    BeginNameEntry();
    Pass();
    std::string& name = game.screens.NameBuffer;
    name = "Jo";
    Tap(kTestPadUp);
    EXPECT_EQ(name, "JoA") << "Up puts the first character on the free place";
    Tap(kTestPadUp);
    EXPECT_EQ(name, "JoB");
    Tap(kTestPadDown, 2);
    EXPECT_EQ(name, "Jo`") << "turning down past A wraps to the last character";
    Tap(kTestPadUp);
    Tap(kTestPadRight);
    Tap(kTestPadDown);
    EXPECT_EQ(name, "JoA`") << "Right moved on to the next place";
    Tap(kTestPadLeft);
    EXPECT_EQ(name, "JoA") << "Left goes back as Backspace";
    Tap(kTestPadUp, 27);
    EXPECT_EQ(name, "JoAa");
    Type('x');
    EXPECT_EQ(name, "JoAax") << "a typed character settles the chosen one and follows it";
    Tap(kTestPadA);
    const ScoreTable& table = game.scores.ScoreTables[0];
    // The search starts after the table's first row.
    const auto stored =
        std::find_if(table.begin() + 1, table.end(), [](const ScoreEntry& row) { return row.entryName == "JoAax"; });
    ASSERT_NE(stored, table.end()) << "A stored the name as Enter does";
    EXPECT_EQ(stored->entryScore, 2500);

    // Start is no pause on the name entry, as P is none: a pause would
    // take the close request scheduled here, which ends the game.
    SetTestWaitAdvance(17);
    ScheduleTestCloseRequest(static_cast<uint32_t>(Now()) + 17 * 20);
    Tap(kTestPadStart);
    EXPECT_EQ(game.flow.pauseOverlay, 0);
    EXPECT_FALSE(LoopHasEnded());
}

}  // namespace
