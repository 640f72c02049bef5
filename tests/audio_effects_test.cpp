// The sound effects through the whole game, headless, on SDL's dummy sound
// device (which plays in real time and discards the result).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/audio_assets.h"
#include "audio/music.h"
#include "audio/sound_effects.h"
#include "headless_game.h"
#include "platform/sound.h"
#include "platform/test_control.h"
#include "sound_wait.h"
#include "test_system.h"

namespace {

class SoundEffects : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        ASSERT_TRUE(SoundOutputIsOpen());
        game.flow.fadePulse.running = 0;  // no fade: the screens would play sounds now
        game.optionSoundFx = 1;
        SetTestFocus(true);
    }
};

}  // namespace

TEST_F(SoundEffects, LoadsAllFourAndPlaysGameOverAnOctaveUp) {
    // The dummy device runs at 44100 Hz; rounding of the resampler aside,
    // each play lasts its WAV's length, and sound 3 half of it.
    EXPECT_NEAR(SoundPlayMilliseconds(kSoundSuccess), 1616, 2);
    EXPECT_NEAR(SoundPlayMilliseconds(kSoundHover), 487, 2);
    EXPECT_NEAR(SoundPlayMilliseconds(kSoundError), 993, 2);
    EXPECT_NEAR(SoundPlayMilliseconds(kSoundGameOver), 994, 2);
}

TEST_F(SoundEffects, GateLetsASoundThroughOnlyWithOptionOnNoFadeAndFocus) {
    struct Case {
        const char* name;
        uint8_t soundFx;
        uint8_t fadeRunning;
        bool focused;
        int32_t voices;
    };
    const Case cases[] = {
        {"Sound FX off", 0, 0, true, 0},
        {"fade running", 1, 1, true, 0},
        {"window in the background", 1, 0, false, 0},
        {"all clear", 1, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.optionSoundFx = c.soundFx;
        game.flow.fadePulse.running = c.fadeRunning;
        SetTestFocus(c.focused);
        PlaySoundEffect(kSoundError, kVoiceOverlap);
        EXPECT_EQ(SoundVoicesSounding(kSoundError), c.voices);
        // A suppressed sound is not queued: clearing the gate plays nothing late.
        game.optionSoundFx = 1;
        game.flow.fadePulse.running = 0;
        SetTestFocus(true);
        EXPECT_EQ(SoundVoicesSounding(kSoundError), c.voices);
    }
}

TEST_F(SoundEffects, RestartKeepsOneVoiceWhileOverlapAddsOne) {
    PlaySoundEffect(kSoundHover, kVoiceRestart);
    PlaySoundEffect(kSoundHover, kVoiceRestart);
    EXPECT_EQ(SoundVoicesSounding(kSoundHover), 1);

    PlaySoundEffect(kSoundError, kVoiceOverlap);
    PlaySoundEffect(kSoundError, kVoiceOverlap);
    EXPECT_EQ(SoundVoicesSounding(kSoundError), 2);

    // The sound's own voice and its extra voices are independent.
    PlaySoundEffect(kSoundError, kVoiceRestart);
    EXPECT_EQ(SoundVoicesSounding(kSoundError), 3);
    PlaySoundEffect(kSoundError, kVoiceRestart);
    EXPECT_EQ(SoundVoicesSounding(kSoundError), 3);
}

TEST_F(SoundEffects, FinishedOverlappingVoicesAreReusedInsteadOfAddingMore) {
    constexpr int kBurst = 20;  // more than the extra voices there are at first
    for (int i = 0; i < kBurst; ++i) PlaySoundEffect(kSoundHover, kVoiceOverlap);
    EXPECT_EQ(SoundVoicesSounding(kSoundHover), kBurst);
    int32_t voices = SoundExtraVoiceCount();
    ASSERT_TRUE(WaitUntilSilent(kSoundHover));
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kBurst; ++i) PlaySoundEffect(kSoundHover, kVoiceOverlap);
        EXPECT_EQ(SoundVoicesSounding(kSoundHover), kBurst);
        ASSERT_TRUE(WaitUntilSilent(kSoundHover));
    }
    EXPECT_EQ(SoundExtraVoiceCount(), voices);
}

// The device's blocks, taken by the test while the device is held: a voice
// plays its sound once through and ends, and voices that sound at once add
// up sample by sample, clipped at the loudest a sample can be.
TEST_F(SoundEffects, VoicesPlayTheirSoundOnceAndAddUpWhenTheyOverlap) {
    game.optionMusic = 0;
    SwitchMusic();
    HoldSoundOutput(true);
    constexpr int32_t kBlockFrames = 1024;
    for (int i = 0; i < 4; ++i) TakeSoundBlock(kBlockFrames);  // the music's fade-out
    auto playOut = [&](int32_t sound) {
        std::vector<int16_t> samples;
        for (int i = 0; i < 200 && SoundVoicesSounding(sound) > 0; ++i) {
            const std::vector<int16_t> block = TakeSoundBlock(kBlockFrames);
            samples.insert(samples.end(), block.begin(), block.end());
        }
        return samples;
    };
    PlaySoundRestart(kSoundError);
    const std::vector<int16_t> once = playOut(kSoundError);
    const int64_t playedMs = static_cast<int64_t>(once.size()) / 2 * 1000 / 44100;
    EXPECT_GE(playedMs, SoundPlayMilliseconds(kSoundError));
    EXPECT_LT(playedMs, SoundPlayMilliseconds(kSoundError) + 30) << "within one block of its end";
    EXPECT_TRUE(std::any_of(once.begin(), once.end(), [](int16_t sample) { return sample != 0; }));

    PlaySoundRestart(kSoundError);
    PlaySoundOverlapping(kSoundError);
    const std::vector<int16_t> twice = playOut(kSoundError);
    ASSERT_EQ(twice.size(), once.size());
    size_t wrong = 0;
    for (size_t i = 0; i < once.size(); ++i) {
        wrong += twice[i] != std::clamp(2 * static_cast<int32_t>(once[i]), -32768, 32767);
    }
    EXPECT_EQ(wrong, 0u);
    HoldSoundOutput(false);
}

TEST_F(SoundEffects, SoundFxKeyTogglesTheGateButNotTheMusic) {
    ASSERT_EQ(game.optionMusic, 1);
    int32_t period = game.audio.MusicPeriod;
    Type('s');
    EXPECT_EQ(game.optionSoundFx, 0);
    EXPECT_EQ(game.audio.MusicPeriod, period);
    PlaySoundEffect(kSoundSuccess, kVoiceOverlap);
    EXPECT_EQ(SoundVoicesSounding(kSoundSuccess), 0);
    Type('S');
    EXPECT_EQ(game.optionSoundFx, 1);
}

TEST_F(SoundEffects, ImagesThatAreNotPlayableWavsCreateNoSound) {
    AssetBytes good = SoundImage(kSoundHover);
    std::vector<unsigned char> image(good.data(), good.data() + good.size());
    auto changed = [&](std::size_t at, unsigned char value) {
        std::vector<unsigned char> copy = image;
        copy[at] = value;
        return copy;
    };
    const std::vector<std::vector<unsigned char>> bad = {
        {},
        std::vector<unsigned char>(image.begin(), image.begin() + 40),  // ends inside the data header
        changed(0, 'X'),                                                // not RIFF
        changed(20, 3),                                                 // floating point, not PCM
        changed(34, 8),                                                 // 8 bits
        changed(22, 6),                                                 // six channels
        changed(43, 0x7F),                                              // data longer than the image
        changed(16, 0xF0),                                              // fmt chunk longer than the image
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE("bad image " + std::to_string(i));
        EXPECT_FALSE(CreateSound(kMaxSounds - 1, bad[i].data(), bad[i].size()));
        PlaySoundOverlapping(kMaxSounds - 1);
        PlaySoundRestart(kMaxSounds - 1);
        EXPECT_EQ(SoundVoicesSounding(kMaxSounds - 1), 0);
        EXPECT_EQ(SoundPlayMilliseconds(kMaxSounds - 1), 0);
    }
    EXPECT_TRUE(CreateSound(kMaxSounds - 1, image.data(), image.size()));
    EXPECT_FALSE(CreateSound(kMaxSounds, image.data(), image.size()));
    EXPECT_FALSE(CreateSound(-1, image.data(), image.size()));
}

// A machine without a sound device runs the game silent: nothing fails.
class NoSoundDevice : public HeadlessGame {
protected:
    void SetUp() override {
        // SDL lets the environment override the game's choice of driver.
        SetTestEnvironment("SDL_AUDIODRIVER", "no-such-device");
        HeadlessGame::SetUp();
    }
    void TearDown() override {
        HeadlessGame::TearDown();
        SetTestEnvironment("SDL_AUDIODRIVER", nullptr);
    }
};

TEST_F(NoSoundDevice, GameRunsSilentAndMusicStaysOff) {
    EXPECT_FALSE(SoundOutputIsOpen());
    EXPECT_EQ(game.optionMusic, 1);
    EXPECT_EQ(game.audio.playerLoaded, 0);
    EXPECT_EQ(game.audio.MusicPeriod, 0);
    game.flow.fadePulse.running = 0;
    PlaySoundEffect(kSoundSuccess, kVoiceOverlap);
    PlaySoundEffect(kSoundHover, kVoiceRestart);
    EXPECT_EQ(SoundVoicesSounding(kSoundSuccess), 0);
    Type('m');
    EXPECT_EQ(game.optionMusic, 0);
    Type('m');
    EXPECT_EQ(game.optionMusic, 1);
    EXPECT_EQ(game.audio.MusicPeriod, 0);
    Passes(3);
}
