// The usual drawing holds back the draws of a pass while they repeat the
// frame on screen, sends copies to the renderer in batches and skips copies
// that cannot show. None of that may change a pixel: a scripted session,
// played once the usual way and once with every pass drawn in full, copy by
// copy, must show the very same frames, pass for pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "headless_game.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/test_control.h"
#include "state/game_state.h"

namespace {

uint64_t Digest(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint32_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix(static_cast<uint32_t>(width));
    mix(static_cast<uint32_t>(height));
    for (uint32_t pixel : pixels) mix(pixel);
    return hash;
}

struct Session {
    std::vector<uint64_t> frames;  // a digest of the window after every pass
    uint32_t presented = 0;
    uint32_t drawn = 0;
};

class Player {
public:
    explicit Player(Session& record) : session(record) {}

    void Passes(int count) {
        for (int i = 0; i < count; ++i) {
            AdvanceTestClock(16);
            RunPass();
            int32_t width = 0;
            int32_t height = 0;
            const std::vector<uint32_t> pixels = ReadFramePixels(width, height);
            session.frames.push_back(Digest(pixels, width, height));
        }
    }
    void Type(int32_t code, int passes) {
        PushTestCharacter(code);
        Passes(passes);
    }
    void ClickAt(int32_t x, int32_t y, int passes) {
        SetTestCursor(x, y);
        PushTestLeftClick();
        Passes(passes);
    }

private:
    Session& session;
};

// Title, a game with hits, misses and a pause, the way back through the menu
// label (and the name entry, should the score make the table), the settings,
// the scores and the info pages: every screen, with the background on and
// off (mostly off, which keeps the passes quick).
void PlayTheSession(Player& player) {
    SetTestCursor(-1, -1);
    player.Passes(30);              // the title fades in
    SetTestCursor(257, 185);
    player.Passes(15);              // "start" brightens and trembles
    SetTestCursor(-1, -1);
    player.Type('b', 15);           // no background: the title stands still
    player.ClickAt(257, 185, 110);  // fade, chapter caption, the board comes in
    SetTestCursor(225, 200);
    player.Passes(15);              // the cursor square on the board
    player.ClickAt(241, 216, 30);
    player.ClickAt(257, 184, 40);
    player.Type('b', 15);
    player.Type('b', 1);
    SetTestWaitAdvance(16);
    ScheduleTestCharacter(TickCount() + 700, 'x');
    player.Type('p', 1);            // the pause darkens and lightens again
    SetTestWaitAdvance(0);
    player.Passes(10);
    player.Type('r', 10);           // grid lines off and on
    player.Type('r', 10);
    player.Type(13, 90);            // Enter: the menu label takes the game away
    player.Type('A', 3);
    player.Type(13, 90);            // a name, if the score made the table
    SetTestCursor(-1, -1);
    player.ClickAt(257, 237, 70);   // the settings
    player.ClickAt(30, 510, 70);
    player.ClickAt(257, 290, 70);   // the scores, in both fonts
    player.ClickAt(30, 510, 70);
    player.ClickAt(257, 340, 70);   // the info pages
    player.ClickAt(30, 510, 40);
}

Session RecordSession(bool drawInFull) {
    Session session;
    ScratchDirectory scratch;
    DrawEveryPassInFull(drawInFull);
    DriveTestRun(1000, 1236684612, 4242);
    std::string error;
    EXPECT_TRUE(StartUp(true, error)) << error;
    DiscardPendingEvents();
    game.optionSoundFx = 0;
    Player player(session);
    PlayTheSession(player);
    session.presented = PresentedFrameCount();
    session.drawn = DrawnFrameCount();
    ShutDown();
    ReleaseTestRun();
    DrawEveryPassInFull(false);
    return session;
}

TEST(DrawingSession, ShowsTheSameFramesAsWhenEveryPassIsDrawnInFull) {
    const Session usual = RecordSession(false);
    const Session full = RecordSession(true);
    ASSERT_EQ(usual.frames.size(), full.frames.size());
    for (size_t pass = 0; pass < usual.frames.size(); ++pass) {
        ASSERT_EQ(usual.frames[pass], full.frames[pass]) << "the frames differ first after pass " << pass;
    }
    EXPECT_EQ(full.drawn, full.presented);
    EXPECT_LT(usual.drawn, usual.presented) << "some passes should have repeated the frame on screen";
    EXPECT_EQ(usual.presented, full.presented);
}

}  // namespace
