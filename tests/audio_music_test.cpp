// The music through the whole game, headless: the dummy sound device takes
// the player's output in real time, while the game's own clock is driven.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "audio/audio_assets.h"
#include "audio/music.h"
#include "headless_game.h"
#include "platform/music_player.h"
#include "platform/platform.h"
#include "platform/sound.h"

namespace {

constexpr int32_t kPeriod = 249600;
constexpr int64_t kWellUnderway = 8192;  // frames: a few of the device's buffers
// Long enough that a restart can be told from playing on, however slow the
// machine is while the restart happens.
constexpr int64_t kLongUnderway = 48000;

// Waits (in real time) until the device has taken this much of the tune.
bool WaitForPosition(int64_t frames) {
    for (int i = 0; i < 500 && MusicPlayerPosition() < frames; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return MusicPlayerPosition() >= frames;
}

// Runs `restart` and checks that the tune then stands no further in than
// the real time the restart took (plus a device buffer) allows: it started
// again from the beginning, not from `before`, where it last stood.
template <typename Restart>
void ExpectStartsAfresh(int64_t before, Restart restart) {
    const auto start = std::chrono::steady_clock::now();
    restart();
    const auto took = std::chrono::steady_clock::now() - start;
    const int64_t reachable = std::chrono::duration_cast<std::chrono::milliseconds>(took).count() * 48 + 4096;
    EXPECT_LE(MusicPlayerPosition(), reachable);
    EXPECT_GT(before, reachable) << "the tune had not played long enough to tell";
}

class Music : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        ASSERT_TRUE(SoundOutputIsOpen());
    }
};

}  // namespace

// With no settings file the Music option defaults to on.
TEST_F(Music, StartsRightAfterStartUpWhenTheOptionIsOn) {
    EXPECT_EQ(game.optionMusic, 1);
    EXPECT_EQ(game.audio.playerLoaded, 1);
    EXPECT_EQ(game.audio.MusicPeriod, kPeriod);
    EXPECT_EQ(game.audio.lastStart, 1000u);  // the fixture's clock at start-up
    EXPECT_TRUE(MusicPlayerPlaying());
    EXPECT_TRUE(WaitForPosition(kWellUnderway));
}

TEST_F(Music, KeyMSwitchesOffAtOnceAndOnAgainFromTheBeginning) {
    ASSERT_TRUE(WaitForPosition(kLongUnderway));
    const int64_t stoppedAt = MusicPlayerPosition();
    Type('m');
    EXPECT_EQ(game.optionMusic, 0);
    EXPECT_EQ(game.audio.MusicPeriod, 0);
    EXPECT_FALSE(MusicPlayerPlaying());
    EXPECT_EQ(game.audio.playerLoaded, 1);  // stays loaded until exit
    Passes(5, 1000);
    EXPECT_FALSE(MusicPlayerPlaying());  // nothing keeps it going while off

    AdvanceTestClock(500);
    ExpectStartsAfresh(stoppedAt, [this] { Type('M'); });
    EXPECT_EQ(game.optionMusic, 1);
    EXPECT_EQ(game.audio.MusicPeriod, kPeriod);
    EXPECT_EQ(game.audio.lastStart, TickCount());
    EXPECT_TRUE(MusicPlayerPlaying());
}

// The fixture drives the game's clock, so 249.6 s pass in two passes while
// the player has only played a moment of real time.
TEST_F(Music, RestartsFromTheBeginningWhenThePeriodHasPassed) {
    const uint32_t start = game.audio.lastStart;
    ASSERT_TRUE(WaitForPosition(kLongUnderway));
    Pass(kPeriod - 1);
    EXPECT_EQ(game.audio.lastStart, start);
    EXPECT_GE(MusicPlayerPosition(), kLongUnderway);

    ExpectStartsAfresh(MusicPlayerPosition(), [this] { Pass(1); });
    EXPECT_EQ(game.audio.lastStart, start + kPeriod);
    EXPECT_TRUE(MusicPlayerPlaying());

    // Measured from the last start, not from the first: a late pass does not
    // pull the next restart forward.
    Pass(kPeriod + 5000);
    EXPECT_EQ(game.audio.lastStart, start + 2 * kPeriod + 5000);
    Pass(kPeriod - 1);
    EXPECT_EQ(game.audio.lastStart, start + 2 * kPeriod + 5000);
}

TEST_F(Music, NothingRestartsWhileTheOptionIsOff) {
    Type('m');
    Pass(2 * kPeriod);
    EXPECT_EQ(game.audio.MusicPeriod, 0);
    EXPECT_FALSE(MusicPlayerPlaying());
    KeepMusicPlaying();  // as the pause would call it: no period, no restart
    EXPECT_FALSE(MusicPlayerPlaying());
}

TEST_F(Music, ShutdownStopsAndReleasesThePlayer) {
    ASSERT_TRUE(MusicPlayerLoaded());
    ShutDown();
    shutDown = true;
    EXPECT_FALSE(MusicPlayerLoaded());
    EXPECT_FALSE(MusicPlayerPlaying());
}

TEST_F(Music, MalformedTuneImagePlaysNothing) {
    AssetBytes tune = TuneImage();
    std::vector<unsigned char> broken(tune.data(), tune.data() + tune.size());
    broken[0] = 'X';
    MusicPlayerPlay(broken.data(), broken.size());
    EXPECT_FALSE(MusicPlayerPlaying());
    EXPECT_EQ(MusicPlayerPosition(), 0);
    MusicPlayerPlay(nullptr, 0);
    EXPECT_FALSE(MusicPlayerPlaying());
    MusicPlayerStop();  // stopping nothing is harmless
    MusicPlayerPlay(tune.data(), tune.size());
    EXPECT_TRUE(MusicPlayerPlaying());
}
