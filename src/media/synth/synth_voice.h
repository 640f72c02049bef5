// One sounding note of the synthesizer: oscillators, filter and envelopes.
#pragma once

#include <cstdint>

#include "media/synth/tune_format.h"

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

enum : int32_t { kStageAttack = 0, kStageDecay, kStageRelease };

// The per-block changes of an instrument at this rate.
InstrumentSteps StepsOf(const Instrument& sound, int32_t sampleRate);

// A block of a voice goes in three steps, so that the filters of several
// voices can run side by side: its oscillators write `source` (a block long),
// then the filters of all filtered voices run over their sources, then each
// voice's envelope shapes its source into the three block buffers. After the
// last step a voice whose envelope has faded out is inactive.
void SourceVoice(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps, int32_t sampleRate,
                 float* source);
void FilterVoices(SynthVoice* const* voices, float* const* sources, int32_t count);
void FinishVoice(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps, const float* source,
                 float* left, float* right, float* echo);
