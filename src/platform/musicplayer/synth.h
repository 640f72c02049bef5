// The music player's synthesizer: turns a checked tune into stereo samples.
// It knows nothing of any sound device, so the same code renders on the
// audio thread and offline (tests, the benchmark, the render tool), and
// renders the same samples every time for the same tune and rate.
//
// SynthOpen allocates everything the synthesizer will ever need; starting
// and rendering never allocate, so both are fit for an audio thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/musicplayer/tune_format.h"

constexpr int32_t kSynthVoices = 48;
constexpr int32_t kSynthBlock = 32;  // frames rendered at a time

// An instrument's per-block changes at the synthesizer's rate, worked out
// once when a tune starts.
struct InstrumentSteps {
    float attackStep = 0.0f;     // level gained per block while attacking
    float decayFactor = 0.0f;    // remaining distance to sustain after a block
    float releaseFactor = 0.0f;  // remaining level after a block of release
    float filterSweepFactor = 0.0f;
    float pitchSweepFactor = 0.0f;
    float vibratoStep = 0.0f;  // vibrato phase per block, in cycles
    float ratio2 = 1.0f;       // second oscillator's frequency against the first
};

// A voice's filter coefficients: the state update of a state-variable filter.
struct VoiceFilter {
    float m11 = 0.0f, m12 = 0.0f, m21 = 0.0f, m22 = 0.0f;  // state from state
    float b1 = 0.0f, b2 = 0.0f;                            // state from input
    float low = 0.0f, band = 0.0f, direct = 0.0f;          // the output's mix
};

struct SynthVoice {
    bool active = false;
    int32_t track = 0;
    int32_t stage = 0;
    float pitch = 0.0f;     // the note, in semitones
    float velocity = 0.0f;  // velocity times volumes, the voice's loudness
    float panLeft = 0.0f;
    float panRight = 0.0f;
    float echoSend = 0.0f;
    float level = 0.0f;        // amplitude envelope
    float filterSweep = 0.0f;  // fades 1 -> 0
    float pitchSweep = 0.0f;   // fades 1 -> 0
    float vibratoPhase = 0.0f;
    float phase1 = 0.0f;
    float phase2 = 0.0f;
    float filterState1 = 0.0f;
    float filterState2 = 0.0f;
    // Worked out again only while a sweep or vibrato moves them.
    float step1 = 0.0f;  // oscillator phase steps per frame; 0 until the first block
    float step2 = 0.0f;
    VoiceFilter filter;
    uint32_t noise = 0;
    int64_t releaseFrame = 0;
    int32_t startOffset = 0;  // frames of the first block before the note begins
    uint32_t age = 0;
};

struct TrackCursor {
    uint32_t next = 0;      // index of the next event
    uint64_t nextTick = 0;  // when it begins
    int64_t nextFrame = 0;  // the same at the synthesizer's rate
};

struct Synth {
    int32_t sampleRate = 0;
    bool playing = false;
    TuneView tune;
    int64_t frame = 0;     // frames rendered since the start
    int64_t endFrame = 0;  // the tune's length in frames
    uint32_t notesStarted = 0;
    uint32_t voicesStolen = 0;  // counts sounding voices cut off for a new note
    int32_t mostVoices = 0;     // the most voices that sounded at once
    std::array<SynthVoice, kSynthVoices> voices;
    std::array<TrackCursor, kMaxTracks> cursors;
    std::array<InstrumentSteps, kMaxInstruments> steps;
    std::vector<float> echoLeft;
    std::vector<float> echoRight;
    std::size_t echoLength = 0;
    std::size_t echoAt = 0;
    float echoDamp = 0.0f;  // the echo's repeats lose their highs
    float echoLowLeft = 0.0f;
    float echoLowRight = 0.0f;
    std::array<std::array<float, kSynthBlock>, kSynthVoices> sources{};  // each voice's block before its envelope
    std::array<float, kSynthBlock * 2> block{};                          // the last block, interleaved
    int32_t blockUsed = kSynthBlock;
};

// Prepares a synthesizer for this output rate; the only step that allocates.
void SynthOpen(Synth& synth, int32_t sampleRate);
// Starts the tune image from its beginning. Returns false, and stays silent,
// when the image is not a sound tune.
bool SynthStart(Synth& synth, const unsigned char* image, std::size_t size);
// Writes `frames` interleaved stereo frames; silence once the tune has ended
// or when none was started.
void SynthRender(Synth& synth, float* stereo, std::size_t frames);
// The tune's length at the synthesizer's rate, in frames.
int64_t SynthTuneFrames(const Synth& synth);
// The loudest the output can ever be: every sample stays within +-this.
constexpr float kSynthCeiling = 0.8912509f;  // -1 dBFS
