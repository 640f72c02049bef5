// The music player's synthesizer offline: the whole tune rendered as the
// sound device would take it, single notes of a tune made here (their pitch
// and what each kind of filter lets through), and tune images that must be
// refused.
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

void Put16(std::vector<unsigned char>& image, std::size_t at, uint32_t value) {
    image[at] = static_cast<unsigned char>(value);
    image[at + 1] = static_cast<unsigned char>(value >> 8);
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

// One instrument playing one note on one track: a plain sine, or the same
// through a filter. Every field not set here is 0.
struct OneNote {
    uint8_t note = 69;
    uint8_t filter = kFilterOff;
    uint16_t cutoffHz = 0;
};

// Two beats at 120 beats a minute: the note sounds for the first second.
std::vector<unsigned char> OneNoteTune(const OneNote& tune) {
    const std::size_t instrument = kTuneHeaderBytes;
    const std::size_t track = instrument + kInstrumentBytes;
    const std::size_t event = track + kTrackBytes;
    std::vector<unsigned char> image(event + kEventBytes, 0);
    std::memcpy(image.data(), "QTUN", 4);
    image[4] = 1;            // version
    image[5] = 1;            // ticks per beat
    Put16(image, 6, 120);    // beats per minute
    Put32(image, 8, 4);      // length in ticks
    image[12] = 1;           // instruments
    image[13] = 1;           // tracks
    Put16(image, 16, 4096);  // master gain 1
    Put32(image, 20, static_cast<uint32_t>(image.size()));
    image[instrument + 5] = 128;      // pulse width
    Put16(image, instrument + 6, 5);  // attack, ms
    image[instrument + 10] = 255;     // sustain
    image[instrument + 11] = tune.filter;
    Put16(image, instrument + 12, 20);  // release, ms
    Put16(image, instrument + 14, tune.cutoffHz);
    Put16(image, instrument + 26, 512);  // gain 1/2
    image[track + 1] = 255;              // volume
    image[track + 4] = 1;                // one event
    image[event + 2] = tune.note;
    image[event + 3] = 127;      // velocity
    Put16(image, event + 4, 2);  // two ticks long
    return image;
}

// The left channel of the steady middle of the note: from 0.3 s to 0.8 s.
std::vector<float> RenderNoteMiddle(const OneNote& note, int32_t rate) {
    const std::vector<unsigned char> image = OneNoteTune(note);
    Synth synth;
    SynthOpen(synth, rate);
    EXPECT_TRUE(SynthStart(synth, image.data(), image.size()));
    std::vector<float> stereo(static_cast<std::size_t>(rate) * 2);
    SynthRender(synth, stereo.data(), static_cast<std::size_t>(rate));
    std::vector<float> left;
    for (int32_t i = rate * 3 / 10; i < rate * 8 / 10; ++i) left.push_back(stereo[static_cast<std::size_t>(i) * 2]);
    return left;
}

// The fundamental of a steady tone, from the first and last of its rising
// zero crossings, each placed between its two samples.
double MeasuredHertz(const std::vector<float>& samples, int32_t rate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] >= 0.0f || samples[i] < 0.0f) continue;
        const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
        if (first < 0.0) first = at;
        last = at;
        ++crossings;
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(rate) / (last - first);
}

double RootMeanSquare(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float sample : samples) sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(samples.size()));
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
TEST(Synth, WholeTuneRendersAsRecordedNeverSilentForTenSecondsAndNeverClips) {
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
#if defined(__GLIBC__)
    // The render as recorded once: any change to what the tune sounds like
    // shows here. The value holds where the maths library rounds as glibc's
    // does; elsewhere the two renders above still must agree.
    EXPECT_EQ(first.hash, 0x92c97e32ffa28dccull) << std::hex << first.hash;
#endif
}

// A note sounds at its equal-tempered pitch, A above middle C at 440 Hz, at
// every rate the sound device may take: a note an octave (or a semitone)
// off fails by far.
TEST(Synth, NotesSoundAtTheirPitch) {
    const struct {
        uint8_t note;
        int32_t rate;
        double hertz;
    } cases[] = {
        {69, 44100, 440.0}, {69, 48000, 440.0}, {60, 44100, 261.626}, {57, 22050, 220.0}, {81, 48000, 880.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(MeasuredHertz(RenderNoteMiddle({.note = c.note}, c.rate), c.rate), c.hertz, c.hertz * 0.002)
            << "note " << int{c.note} << " at " << c.rate << " Hz";
    }
}

// Through a high pass at 2 kHz a deep note all but vanishes while a high one
// keeps nearly all of its level; the low pass does the opposite.
TEST(Synth, EachFilterLetsThroughItsOwnSideOfTheCutoff) {
    constexpr uint8_t kDeep = 45;   // 110 Hz
    constexpr uint8_t kHigh = 108;  // 4186 Hz
    const auto levelThrough = [](uint8_t filter, uint8_t note) {
        const double plain = RootMeanSquare(RenderNoteMiddle({.note = note}, kRate));
        return RootMeanSquare(RenderNoteMiddle({.note = note, .filter = filter, .cutoffHz = 2000}, kRate)) / plain;
    };
    EXPECT_LT(levelThrough(kFilterHighPass, kDeep), 0.01);
    EXPECT_GT(levelThrough(kFilterHighPass, kHigh), 0.9);
    EXPECT_GT(levelThrough(kFilterLowPass, kDeep), 0.99);
    EXPECT_LT(levelThrough(kFilterLowPass, kHigh), 0.3);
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
