// The compact tune format the music player plays ("qtune"). A tune is a
// few instruments, each built from two oscillators, an amplitude envelope, a
// filter with its own envelope and a pitch sweep, and a few tracks of note
// events. All integers are little-endian.
//
//   header, 24 bytes:
//     0  "QTUN"
//     4  u8  version (1)
//     5  u8  ticks per beat (1..96)
//     6  u16 beats per minute (20..400)
//     8  u32 length in ticks: the tune's end; nothing sounds after it
//    12  u8  instrument count (1..kMaxInstruments)
//    13  u8  track count (1..kMaxTracks)
//    14  u8  echo delay in ticks (0 = no echo)
//    15  u8  echo feedback, /256
//    16  u16 master gain, /4096
//    18  u8  echo level, /256
//    19  u8  reserved (0)
//    20  u32 total image size in bytes
//   instruments, 32 bytes each:
//     0  u8  first oscillator's wave     1  u8  second oscillator's wave
//     2  u8  second oscillator's level /255
//     3  i8  its interval in semitones   4  i8  and in cents
//     5  u8  pulse width /256            6  u16 attack, ms
//     8  u16 decay, ms                  10  u8  sustain level /255
//    11  u8  filter kind                12  u16 release, ms
//    14  u16 cutoff, Hz (20..20000 when filtered)
//    16  u8  resonance /255             17  i8  filter sweep, 1/8 octaves
//    18  u16 filter sweep time, ms      20  i8  pitch sweep, semitones
//    21  u8  key tracking /255          22  u16 pitch sweep time, ms
//    24  u8  vibrato depth, cents       25  u8  vibrato rate, 1/10 Hz
//    26  u16 gain /1024                 28  4 reserved bytes (0)
//   tracks, 8 bytes each: u8 instrument, u8 volume /255, i8 pan -127..127,
//     u8 echo send /255, u32 event count
//   events of every track in track order, 6 bytes each: u16 ticks since the
//     previous event of the track began (the first: since the tune's start),
//     u8 note (MIDI numbering), u8 velocity 1..127, u16 length in ticks (>= 1)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kMaxInstruments = 32;
constexpr int32_t kMaxTracks = 32;
constexpr std::size_t kTuneHeaderBytes = 24;
constexpr std::size_t kInstrumentBytes = 32;
constexpr std::size_t kTrackBytes = 8;
constexpr std::size_t kEventBytes = 6;

enum : uint8_t { kWaveSine = 0, kWaveTriangle, kWaveSaw, kWavePulse, kWaveNoise, kWaveCount };
enum : uint8_t { kFilterOff = 0, kFilterLowPass, kFilterHighPass, kFilterBandPass, kFilterCount };

// An instrument's sound, in plain units.
struct Instrument {
    uint8_t wave1 = kWaveSine;
    uint8_t wave2 = kWaveSine;
    float level2 = 0.0f;      // second oscillator against the first, 0..1
    float interval2 = 0.0f;   // second oscillator's offset in semitones
    float pulseWidth = 0.5f;  // for the pulse wave
    float attackSeconds = 0.0f;
    float decaySeconds = 0.0f;  // time to fall 95 % of the way to sustain
    float sustain = 0.0f;
    float releaseSeconds = 0.0f;
    uint8_t filter = kFilterOff;
    float cutoffHz = 0.0f;
    float resonance = 0.0f;           // 0..1
    float filterSweepOctaves = 0.0f;  // added to the cutoff at the note's start, fading out
    float filterSweepSeconds = 0.0f;
    float keyTracking = 0.0f;          // 1: the cutoff follows the note's pitch
    float pitchSweepSemitones = 0.0f;  // added to the pitch at the start, fading out
    float pitchSweepSeconds = 0.0f;
    float vibratoSemitones = 0.0f;
    float vibratoHz = 0.0f;
    float gain = 0.0f;
};

struct TuneTrack {
    int32_t instrument = 0;
    float volume = 0.0f;
    float pan = 0.0f;  // -1 left .. 1 right
    float echoSend = 0.0f;
    uint32_t eventCount = 0;
    const unsigned char* events = nullptr;  // inside the tune image
};

struct TuneEvent {
    uint32_t delta = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint32_t length = 0;
};

// A checked tune image. Its events stay in the image, which must outlive it.
struct TuneView {
    int32_t ticksPerBeat = 0;
    int32_t beatsPerMinute = 0;
    uint32_t lengthTicks = 0;
    int32_t echoTicks = 0;
    float echoFeedback = 0.0f;
    float echoLevel = 0.0f;
    float masterGain = 0.0f;
    int32_t instrumentCount = 0;
    int32_t trackCount = 0;
    std::array<Instrument, kMaxInstruments> instruments;
    std::array<TuneTrack, kMaxTracks> tracks;
};

// Checks the whole image, every event included, so that playing it can never
// read outside it. Returns false for anything malformed.
bool ReadTuneImage(const unsigned char* image, std::size_t size, TuneView& tune);
// Event `index` of a checked track.
TuneEvent TrackEvent(const TuneTrack& track, uint32_t index);
// The first frame of tick `tick` at this sample rate.
int64_t FrameOfTick(const TuneView& tune, uint64_t tick, int32_t sampleRate);
