/*
 * Checks a tune image and reads it into a TuneView whose tracks point straight into the image's
 * bytes, so the image has to outlive the view. ReadTuneImage reads the header first, then the
 * instruments after it, then the track table and events; each step runs only if the ones before it
 * passed. The layout is header, instrument records, track table, then every track's events back to
 * back. The layout must end exactly at the size the header states. Multi-byte fields are
 * little-endian.
 */
#include "media/synth/tune_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The header's fifth byte must equal this, or the image is refused.
constexpr uint8_t kVersion = 1;
// Shorter edges than these would click.
constexpr float kShortestAttack = 0.001f;
constexpr float kShortestRelease = 0.005f;

// Low byte first: bytes 0x34 0x12 give 0x1234.
uint16_t Read16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

uint32_t Read32(const unsigned char* at) {
    return static_cast<uint32_t>(Read16(at)) | static_cast<uint32_t>(Read16(at + 2)) << 16;
}

int8_t ReadSigned(const unsigned char* at) { return static_cast<int8_t>(at[0]); }

// A 16-bit count of milliseconds, so at most 65.535 seconds.
float Milliseconds(const unsigned char* at) { return static_cast<float>(Read16(at)) / 1000.0f; }

// Fills one instrument from its record; false makes the whole tune unreadable.
bool ReadInstrument(const unsigned char* at, Instrument& sound) {
    sound.wave1 = at[0];
    sound.wave2 = at[1];
    sound.level2 = at[2] / 255.0f;
    // Whole semitones plus signed hundredths: bytes 7 and 2 give 7.02 semitones.
    sound.interval2 = static_cast<float>(ReadSigned(at + 3)) + static_cast<float>(ReadSigned(at + 4)) / 100.0f;
    // A zero byte gives width 0, which the check below refuses; 128 gives 0.5.
    sound.pulseWidth = at[5] / 256.0f;
    sound.attackSeconds = std::max(Milliseconds(at + 6), kShortestAttack);
    sound.decaySeconds = Milliseconds(at + 8);
    sound.sustain = at[10] / 255.0f;
    sound.filter = at[11];
    sound.releaseSeconds = std::max(Milliseconds(at + 12), kShortestRelease);
    sound.cutoffHz = static_cast<float>(Read16(at + 14));
    sound.resonance = at[16] / 255.0f;
    // Signed eighths of an octave: -16 gives a sweep of -2 octaves.
    sound.filterSweepOctaves = static_cast<float>(ReadSigned(at + 17)) / 8.0f;
    sound.filterSweepSeconds = Milliseconds(at + 18);
    sound.pitchSweepSemitones = static_cast<float>(ReadSigned(at + 20));
    sound.keyTracking = at[21] / 255.0f;
    sound.pitchSweepSeconds = Milliseconds(at + 22);
    sound.vibratoSemitones = at[24] / 100.0f;
    sound.vibratoHz = at[25] / 10.0f;
    sound.gain = static_cast<float>(Read16(at + 26)) / 1024.0f;
    // The last four bytes must be zero.
    bool reservedClear = (at[28] | at[29] | at[30] | at[31]) == 0;
    // The cutoff's range matters only when the filter is on.
    bool cutoffUsable = sound.filter == kFilterOff || (sound.cutoffHz >= 20.0f && sound.cutoffHz <= 20000.0f);
    return sound.wave1 < kWaveCount && sound.wave2 < kWaveCount && sound.filter < kFilterCount &&
           sound.pulseWidth > 0.0f && reservedClear && cutoffUsable;
}

bool ReadHeader(const unsigned char* image, std::size_t size, TuneView& tune) {
    if (size < kTuneHeaderBytes || std::memcmp(image, "QTUN", 4) != 0 || image[4] != kVersion) return false;
    tune.ticksPerBeat = image[5];
    tune.beatsPerMinute = Read16(image + 6);
    tune.lengthTicks = Read32(image + 8);
    tune.instrumentCount = image[12];
    tune.trackCount = image[13];
    tune.echoTicks = image[14];
    tune.echoFeedback = image[15] / 256.0f;
    tune.masterGain = static_cast<float>(Read16(image + 16)) / 4096.0f;
    tune.echoLevel = image[18] / 256.0f;
    // The stated total size must equal the real size exactly.
    return tune.ticksPerBeat >= 1 && tune.ticksPerBeat <= 96 && tune.beatsPerMinute >= 20 &&
           tune.beatsPerMinute <= 400 && tune.lengthTicks > 0 && tune.instrumentCount >= 1 &&
           tune.instrumentCount <= kMaxInstruments && tune.trackCount >= 1 && tune.trackCount <= kMaxTracks &&
           image[19] == 0 && Read32(image + 20) == size;
}

bool EventsAreSound(const TuneTrack& track) {
    for (uint32_t i = 0; i < track.eventCount; ++i) {
        TuneEvent event = TrackEvent(track, i);
        // Notes above 127, velocities of 0 or above 127, and zero lengths are all refused.
        if (event.note > 127 || event.velocity == 0 || event.velocity > 127 || event.length == 0) return false;
    }
    return true;
}

// Reads the track table and hands each track its slice of the event area,
// which must be used up exactly.
bool ReadTracks(const unsigned char* image, std::size_t size, std::size_t at, TuneView& tune) {
    // The event area begins right after the track table.
    std::size_t events = at + static_cast<std::size_t>(tune.trackCount) * kTrackBytes;
    if (events > size) return false;
    for (int32_t t = 0; t < tune.trackCount; ++t, at += kTrackBytes) {
        TuneTrack& track = tune.tracks[static_cast<size_t>(t)];
        track.instrument = image[at];
        track.volume = image[at + 1] / 255.0f;
        // -128 is raised to -127, so pan spans exactly -1 to 1.
        track.pan = static_cast<float>(std::max<int8_t>(ReadSigned(image + at + 2), -127)) / 127.0f;
        track.echoSend = image[at + 3] / 255.0f;
        track.eventCount = Read32(image + at + 4);
        // Dividing the bytes left, instead of multiplying the count, keeps a huge count from
        // overflowing; it also keeps the next step within `size`.
        if (track.instrument >= tune.instrumentCount || track.eventCount > (size - events) / kEventBytes) return false;
        track.events = image + events;
        events += track.eventCount * kEventBytes;
        if (!EventsAreSound(track)) return false;
    }
    // Bytes left over after the last track's events are refused.
    return events == size;
}

bool ReadInstruments(const unsigned char* image, std::size_t size, TuneView& tune) {
    std::size_t at = kTuneHeaderBytes;
    // The header check already ensured `size` is at least the header, so `size - at` cannot wrap.
    if (static_cast<std::size_t>(tune.instrumentCount) * kInstrumentBytes > size - at) return false;
    for (int32_t i = 0; i < tune.instrumentCount; ++i, at += kInstrumentBytes) {
        if (!ReadInstrument(image + at, tune.instruments[static_cast<size_t>(i)])) return false;
    }
    return ReadTracks(image, size, at, tune);
}

}  // namespace

bool ReadTuneImage(const unsigned char* image, std::size_t size, TuneView& tune) {
    tune = TuneView{};
    bool sound = image != nullptr && ReadHeader(image, size, tune) && ReadInstruments(image, size, tune);
    // A failed read may have filled some fields, so the view is emptied again.
    if (!sound) tune = TuneView{};
    return sound;
}

// Nothing here checks `index`; it must be below the track's eventCount.
TuneEvent TrackEvent(const TuneTrack& track, uint32_t index) {
    const unsigned char* at = track.events + static_cast<std::size_t>(index) * kEventBytes;
    return TuneEvent{Read16(at), at[2], at[3], Read16(at + 4)};
}

// Rounds down: at 120 beats per minute, 24 ticks per beat and 48000 Hz, tick 24 gives 24 * 48000 *
// 60 / 2880 = 24000 frames. Multiplying before dividing keeps the fractions.
int64_t FrameOfTick(const TuneView& tune, uint64_t tick, int32_t sampleRate) {
    uint64_t ticksPerMinute = static_cast<uint64_t>(tune.beatsPerMinute) * static_cast<uint64_t>(tune.ticksPerBeat);
    if (ticksPerMinute == 0) return 0;  // not a checked tune
    return static_cast<int64_t>(tick * static_cast<uint64_t>(sampleRate) * 60u / ticksPerMinute);
}
