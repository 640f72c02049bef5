// The music player's synthesizer offline: the whole tune rendered as the
// sound device would take it, and tune images that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "audio/audio_assets.h"
#include "media/synth/synth.h"
#include "media/synth/tune_format.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr std::size_t kCallback = 1024;

std::vector<unsigned char> TuneCopy() {
    AssetBytes tune = TuneImage();
    return {tune.data(), tune.data() + tune.size()};
}

void Put32(std::vector<unsigned char>& image, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// What one render of the whole tune looked like, second by second.
struct RenderSummary {
    uint64_t hash = 1469598103934665603ull;
    float peak = 0.0f;
    std::vector<double> secondPower;  // mean square of each whole second
    uint32_t voicesStolen = 0;
    int64_t frames = 0;
};

void Fold(RenderSummary& summary, const float* samples, std::size_t count, double& power) {
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &samples[i], sizeof bits);
        summary.hash = (summary.hash ^ bits) * 1099511628211ull;
        summary.peak = std::max(summary.peak, std::fabs(samples[i]));
        power += static_cast<double>(samples[i]) * samples[i];
    }
}

RenderSummary RenderWholeTune() {
    AssetBytes tune = TuneImage();
    Synth synth;
    SynthOpen(synth, kRate);
    EXPECT_TRUE(SynthStart(synth, tune.data(), tune.size()));
    RenderSummary summary;
    summary.frames = SynthTuneFrames(synth);
    std::vector<float> buffer(kCallback * 2);
    double power = 0.0;
    int64_t inSecond = 0;
    for (int64_t done = 0; done < summary.frames;) {
        int64_t take = std::min<int64_t>({static_cast<int64_t>(kCallback), summary.frames - done, kRate - inSecond});
        SynthRender(synth, buffer.data(), static_cast<std::size_t>(take));
        Fold(summary, buffer.data(), static_cast<std::size_t>(take) * 2, power);
        done += take;
        inSecond += take;
        if (inSecond == kRate) {
            summary.secondPower.push_back(power / (2.0 * kRate));
            power = 0.0;
            inSecond = 0;
        }
    }
    summary.voicesStolen = synth.voicesStolen;
    return summary;
}

}  // namespace

// One render serves several checks, because rendering 250 s takes a moment.
TEST(Synth, WholeTuneIsDeterministicNeverSilentForTenSecondsAndNeverClips) {
    RenderSummary first = RenderWholeTune();
    ASSERT_EQ(first.frames, 11007360);
    ASSERT_EQ(first.secondPower.size(), 249u);

    EXPECT_LE(first.peak, kSynthCeiling);               // -1 dBFS at most
    EXPECT_GT(first.peak, 0.5f);                        // and not timid either
    EXPECT_EQ(first.voicesStolen, 0u);                  // no note is ever cut off, which would click
    const double quiet = std::pow(10.0, -40.0 / 10.0);  // -40 dBFS
    for (std::size_t start = 0; start + 10 <= first.secondPower.size(); ++start) {
        double power = 0.0;
        for (std::size_t s = start; s < start + 10; ++s) power += first.secondPower[s] / 10.0;
        EXPECT_GT(power, quiet) << "the 10 s from second " << start << " are silent";
    }

    RenderSummary second = RenderWholeTune();
    EXPECT_EQ(second.hash, first.hash);
}

// The restart falls on the tune's end: it must arrive there faded out, and
// stay silent after it.
TEST(Synth, TuneEndsInSilenceAndStaysSilent) {
    AssetBytes tune = TuneImage();
    Synth synth;
    SynthOpen(synth, 48000);
    ASSERT_TRUE(SynthStart(synth, tune.data(), tune.size()));
    const int64_t frames = SynthTuneFrames(synth);
    ASSERT_EQ(frames, 11980800);
    std::vector<float> buffer(48000 * 2);
    for (int64_t done = 0; done < frames - 4800;) {
        int64_t take = std::min<int64_t>(48000, frames - 4800 - done);
        SynthRender(synth, buffer.data(), static_cast<std::size_t>(take));
        done += take;
    }
    SynthRender(synth, buffer.data(), 4800);  // the last 100 ms
    float tail = 0.0f;
    for (std::size_t i = 0; i < 9600; ++i) tail = std::max(tail, std::fabs(buffer[i]));
    EXPECT_LT(tail, 0.01f);  // under -40 dBFS
    EXPECT_LT(std::fabs(buffer[9598]) + std::fabs(buffer[9599]), 1e-6f);
    SynthRender(synth, buffer.data(), 48000);
    for (float sample : buffer) ASSERT_EQ(sample, 0.0f);
}

TEST(Synth, RefusesMalformedTuneImages) {
    const std::vector<unsigned char> good = TuneCopy();
    TuneView view;
    ASSERT_TRUE(ReadTuneImage(good.data(), good.size(), view));
    const std::size_t firstTrack = kTuneHeaderBytes + static_cast<std::size_t>(view.instrumentCount) * kInstrumentBytes;
    const std::size_t firstEvent = firstTrack + static_cast<std::size_t>(view.trackCount) * kTrackBytes;

    struct Case {
        const char* name;
        std::size_t at;
        unsigned char value;
    };
    const Case cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 2},
        {"no ticks per beat", 5, 0},
        {"no instruments", 12, 0},
        {"more instruments than allowed", 12, 33},
        {"more instruments than the image holds", 12, 31},
        {"no tracks", 13, 0},
        {"reserved header byte", 19, 1},
        {"size field", 20, 0},
        {"unknown wave", kTuneHeaderBytes, 9},
        {"unknown filter", kTuneHeaderBytes + 11, 7},
        {"reserved instrument byte", kTuneHeaderBytes + 31, 1},
        {"instrument beyond the list", firstTrack, 200},
        {"event count beyond the image", firstTrack + 7, 0x40},
        {"note above 127", firstEvent + 2, 200},
        {"velocity 0", firstEvent + 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> image = good;
        image[c.at] = c.value;
        EXPECT_FALSE(ReadTuneImage(image.data(), image.size(), view));
    }
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    Put32(longer, 20, static_cast<uint32_t>(longer.size()));
    EXPECT_FALSE(ReadTuneImage(longer.data(), longer.size(), view));  // bytes beyond the last event
    EXPECT_FALSE(ReadTuneImage(nullptr, 0, view));
    EXPECT_FALSE(ReadTuneImage(good.data(), kTuneHeaderBytes - 1, view));
}

// Every shortened image, its size field made to match, is refused: the
// events of the tracks must fill the image exactly.
TEST(Synth, RefusesEveryTruncatedTune) {
    const std::vector<unsigned char> good = TuneCopy();
    TuneView view;
    for (std::size_t size = kTuneHeaderBytes; size < good.size(); size += 5) {
        std::vector<unsigned char> image(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        Put32(image, 20, static_cast<uint32_t>(size));
        ASSERT_FALSE(ReadTuneImage(image.data(), image.size(), view)) << "size " << size;
    }
}

// Damaged images are either refused or play without reading outside the
// image (the sanitizer build checks the reads). A refused image is silence.
TEST(Synth, DamagedImagesNeverReadOutsideTheImage) {
    const std::vector<unsigned char> good = TuneCopy();
    std::mt19937 random(20240613);
    Synth synth;
    SynthOpen(synth, 22050);
    std::vector<float> buffer(2048 * 2);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<unsigned char> image = good;
        int flips = 1 + static_cast<int>(random() % 4);
        for (int f = 0; f < flips; ++f) {
            // Mostly the header and tables, where a fault does the most harm.
            std::size_t span = random() % 2 == 0 ? 24 + 32 * 10 + 8 * 11 : image.size();
            image[random() % span] = static_cast<unsigned char>(random());
        }
        bool played = SynthStart(synth, image.data(), image.size());
        for (int i = 0; i < 4; ++i) SynthRender(synth, buffer.data(), 2048);
        if (!played) {
            ++refused;
            for (float sample : buffer) ASSERT_EQ(sample, 0.0f);
        }
        for (float sample : buffer) ASSERT_LE(std::fabs(sample), kSynthCeiling) << "round " << round;
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 300);
}
