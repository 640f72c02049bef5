// The embedded sound images and tune, checked byte for byte against the
// formats the game and the player rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "audio/audio_assets.h"
#include "media/synth/tune_format.h"

namespace {

uint32_t Read32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t Read16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

int16_t SampleAt(const unsigned char* at) { return static_cast<int16_t>(Read16(at)); }

struct SoundCase {
    int number;
    uint32_t samples;  // the length the game relies on, at 16000 Hz
};

constexpr SoundCase kSounds[] = {{0, 25856}, {1, 7792}, {2, 15888}, {3, 31808}};  // 1.616, 0.487, 0.993, 1.988 s

// -1 dBFS, the loudest any effect may be.
constexpr int kCeiling = 29204;

}  // namespace

TEST(AudioAssets, SoundImagesArePlainMono16BitPcmOfTheirLength) {
    for (const SoundCase& sound : kSounds) {
        SCOPED_TRACE("sound " + std::to_string(sound.number));
        AssetBytes image = SoundImage(sound.number);
        ASSERT_EQ(image.size(), 44u + 2u * sound.samples);
        const unsigned char* b = image.data();
        EXPECT_EQ(std::memcmp(b, "RIFF", 4), 0);
        EXPECT_EQ(Read32(b + 4), image.size() - 8);
        EXPECT_EQ(std::memcmp(b + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(Read32(b + 16), 16u);     // fmt chunk length
        EXPECT_EQ(Read16(b + 20), 1);       // PCM
        EXPECT_EQ(Read16(b + 22), 1);       // mono
        EXPECT_EQ(Read32(b + 24), 16000u);  // samples per second
        EXPECT_EQ(Read32(b + 28), 32000u);  // bytes per second
        EXPECT_EQ(Read16(b + 32), 2);       // block size
        EXPECT_EQ(Read16(b + 34), 16);      // bits per sample
        EXPECT_EQ(std::memcmp(b + 36, "data", 4), 0);
        EXPECT_EQ(Read32(b + 40), 2u * sound.samples);
    }
}

// Sounds that start or stop away from zero click; sounds above -1 dBFS clip
// once they meet the music in the mixer.
TEST(AudioAssets, SoundsStartAndEndSilentAndNeverPassTheCeiling) {
    for (const SoundCase& sound : kSounds) {
        SCOPED_TRACE("sound " + std::to_string(sound.number));
        const unsigned char* samples = SoundImage(sound.number).data() + 44;
        int loudest = 0;
        for (uint32_t i = 0; i < sound.samples; ++i) loudest = std::max(loudest, std::abs(SampleAt(samples + 2 * i)));
        EXPECT_LE(loudest, kCeiling);
        EXPECT_GT(loudest, 3000);  // and is not silent either
        EXPECT_LE(std::abs(SampleAt(samples)), 64);
        EXPECT_EQ(SampleAt(samples + 2 * (sound.samples - 1)), 0);
    }
}

// The game restarts the music every 249.6 s; the tune must end exactly there.
TEST(AudioAssets, TuneIsWellFormedAndLastsOneMusicPeriod) {
    AssetBytes image = TuneImage();
    TuneView tune;
    ASSERT_TRUE(ReadTuneImage(image.data(), image.size(), tune));
    EXPECT_EQ(FrameOfTick(tune, tune.lengthTicks, 44100), 11007360);  // 249.6 s
    EXPECT_EQ(FrameOfTick(tune, tune.lengthTicks, 48000), 11980800);
    EXPECT_EQ(FrameOfTick(tune, tune.lengthTicks, 1000), 249600);
    EXPECT_LT(image.size(), 64u * 1024u);  // compact: about the size of the old V2M module or less
}
