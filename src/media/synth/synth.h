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

#include "media/synth/synth_voice.h"
#include "media/synth/tune_format.h"

constexpr int32_t kSynthVoices = 48;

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
