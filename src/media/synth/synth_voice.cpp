#include "media/synth/synth_voice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
// Below this an envelope counts as silent (-60 dB); the last block still
// fades from here to zero, so ending a voice never clicks.
constexpr float kSilent = 1.0e-3f;
constexpr float kHighestStep = 0.45f;  // oscillators stay below the Nyquist rate

// The oscillators below are written without branches, so that the compiler
// can work on several samples at once.
inline float Positive(float x) { return 0.5f * (x + std::fabs(x)); }  // max(x, 0)

// Band-limits the jump of a saw or pulse edge (polynomial BLEP), which keeps
// high notes free of the harsh aliasing of plain waveforms.
inline float EdgeCorrection(float t, float inverseDt) {
    float afterEdge = Positive(1.0f - t * inverseDt);            // within one step after the jump
    float beforeEdge = Positive(1.0f - (1.0f - t) * inverseDt);  // within one step before it
    return beforeEdge * beforeEdge - afterEdge * afterEdge;
}

// For the non-negative phases here, the part after the point.
inline float Fraction(float x) { return x - static_cast<float>(static_cast<int32_t>(x)); }

// A parabola refined once: within 0.1 % of a sine, and cheap.
inline float SineOf(float phase) {
    float y = phase * 2.0f - 1.0f;
    float p = 4.0f * y * (1.0f - std::fabs(y));
    return 0.225f * (p * std::fabs(p) - p) + p;
}

struct OscillatorRun {
    uint8_t wave = kWaveSine;
    float step = 0.0f;
    float pulseWidth = 0.5f;
    float level = 1.0f;
};

// Runs one periodic wave over the whole block. Each sample's phase comes
// from the block's first one, not from the sample before, so no sample
// waits for another.
template <typename Wave>
void AddWave(const OscillatorRun& run, float& phaseState, float* out, Wave wave) {
    const float phase = phaseState;
    const float step = run.step;
    const float level = run.level;
    for (int32_t i = 0; i < kSynthBlock; ++i) out[i] += level * wave(Fraction(phase + static_cast<float>(i) * step));
    phaseState = Fraction(phase + static_cast<float>(kSynthBlock) * step);
}

// White noise from a xorshift generator, seeded per note.
void AddNoise(const OscillatorRun& run, uint32_t& noiseState, float* out) {
    uint32_t noise = noiseState;
    for (int32_t i = 0; i < kSynthBlock; ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        out[i] += run.level * (static_cast<float>(noise) * (2.0f / 4294967296.0f) - 1.0f);
    }
    noiseState = noise;
}

void AddOscillator(const OscillatorRun& run, float& phase, uint32_t& noise, float* out) {
    const float inverseDt = 1.0f / run.step;
    const float width = run.pulseWidth;
    switch (run.wave) {
        case kWaveSine: AddWave(run, phase, out, [](float t) { return SineOf(t); }); break;
        case kWaveTriangle: AddWave(run, phase, out, [](float t) { return 1.0f - 4.0f * std::fabs(t - 0.5f); }); break;
        case kWaveSaw:
            AddWave(run, phase, out, [=](float t) { return 2.0f * t - 1.0f - EdgeCorrection(t, inverseDt); });
            break;
        case kWavePulse:
            // Two saws a width apart, one taken from the other: +1 up to the
            // width, -1 after it, and both edges band-limited.
            AddWave(run, phase, out, [=](float t) {
                float fall = Fraction(t + 1.0f - width);
                float edges = EdgeCorrection(t, inverseDt) - EdgeCorrection(fall, inverseDt);
                return 2.0f * (width - t + fall) - 1.0f + edges;
            });
            break;
        default: AddNoise(run, noise, out); break;
    }
}

float StepOf(float semitones, int32_t sampleRate) {
    float hertz = 440.0f * std::exp2((semitones - 69.0f) / 12.0f);
    return std::clamp(hertz / static_cast<float>(sampleRate), 1.0e-6f, kHighestStep);
}

// A topology-preserving state-variable filter, written as its two-by-two
// state update so that each sample waits on one multiply and two adds only.
// The outputs are mixes of the states' midpoints (band and low pass) and the
// input, so every kind of filter runs the same code.
VoiceFilter FilterFor(const Instrument& sound, float cutoff, int32_t sampleRate) {
    float g = std::tan(kPi * cutoff / static_cast<float>(sampleRate));
    float k = 1.0f / (0.7071f + sound.resonance * 8.0f);
    float a1 = 1.0f / (1.0f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    VoiceFilter filter{2.0f * a1 - 1.0f, -2.0f * a2, 2.0f * a2, 1.0f - 2.0f * a3, 2.0f * a2, 2.0f * a3};
    switch (sound.filter) {
        case kFilterLowPass: filter.low = 0.5f; break;
        case kFilterBandPass: filter.band = 0.5f; break;
        default:  // high pass: the input less the band and low parts
            filter.low = -0.5f;
            filter.band = -0.5f * k;
            filter.direct = 1.0f;
            break;
    }
    return filter;
}

// Filters four voices side by side, as the four lanes of one vector. Each
// voice's recurrence has to wait for its previous sample, but the voices do
// not wait for each other, so one vector operation moves all four on; the
// filters are what the synthesizer's speed hangs on. Every lane computes in
// the very order a single voice's filter would.
constexpr int32_t kFilterLanes = 4;
using Lanes = float __attribute__((vector_size(16)));

struct LaneFilters {
    Lanes m11{}, m12{}, m21{}, m22{}, b1{}, b2{}, low{}, band{}, direct{};
    Lanes s1{}, s2{};
    float* data[kFilterLanes] = {};
};

// A lane without a voice filters silence with a filter of zeros.
LaneFilters GatherLanes(SynthVoice* const* voices, float* const* sources, int32_t count, float* idle) {
    LaneFilters lanes;
    for (int32_t lane = 0; lane < kFilterLanes; ++lane) {
        lanes.data[lane] = idle;
        if (lane >= count) continue;
        const SynthVoice& voice = *voices[lane];
        const VoiceFilter& f = voice.filter;
        lanes.m11[lane] = f.m11;
        lanes.m12[lane] = f.m12;
        lanes.m21[lane] = f.m21;
        lanes.m22[lane] = f.m22;
        lanes.b1[lane] = f.b1;
        lanes.b2[lane] = f.b2;
        lanes.low[lane] = f.low;
        lanes.band[lane] = f.band;
        lanes.direct[lane] = f.direct;
        lanes.s1[lane] = voice.filterState1;
        lanes.s2[lane] = voice.filterState2;
        lanes.data[lane] = sources[lane];
    }
    return lanes;
}

void FilterGroup(SynthVoice* const* voices, float* const* sources, int32_t count) {
    float idle[kSynthBlock] = {};
    LaneFilters f = GatherLanes(voices, sources, count, idle);
    Lanes s1 = f.s1;
    Lanes s2 = f.s2;
    for (int32_t i = 0; i < kSynthBlock; ++i) {
        const Lanes x{f.data[0][i], f.data[1][i], f.data[2][i], f.data[3][i]};
        const Lanes next1 = (f.m11 * s1 + f.m12 * s2) + f.b1 * x;
        const Lanes next2 = (f.m21 * s1 + f.m22 * s2) + f.b2 * x;
        const Lanes out = f.low * (s2 + next2) + f.band * (s1 + next1) + f.direct * x;
        s1 = next1;
        s2 = next2;
        for (int32_t lane = 0; lane < kFilterLanes; ++lane) f.data[lane][i] = out[lane];
    }
    for (int32_t lane = 0; lane < count && lane < kFilterLanes; ++lane) {
        voices[lane]->filterState1 = s1[lane];
        voices[lane]->filterState2 = s2[lane];
    }
}

float CutoffOf(const SynthVoice& voice, const Instrument& sound, int32_t sampleRate) {
    float octaves = sound.keyTracking * (voice.pitch - 60.0f) / 12.0f + sound.filterSweepOctaves * voice.filterSweep;
    return std::clamp(sound.cutoffHz * std::exp2(octaves), 20.0f, 0.45f * static_cast<float>(sampleRate));
}

// Sweeps fade exponentially; once they are this small they stop moving.
constexpr float kSettled = 0.001f;

void UpdateFilter(SynthVoice& voice, const Instrument& sound, int32_t sampleRate, bool firstBlock) {
    bool sweeping = std::fabs(sound.filterSweepOctaves * voice.filterSweep) > kSettled;
    if (sweeping || firstBlock) voice.filter = FilterFor(sound, CutoffOf(voice, sound, sampleRate), sampleRate);
}

// Moves the amplitude envelope on by one block; false once it is silent.
bool AdvanceEnvelope(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps) {
    switch (voice.stage) {
        case kStageAttack:
            voice.level += steps.attackStep;
            if (voice.level >= 1.0f) {
                voice.level = 1.0f;
                voice.stage = kStageDecay;
            }
            return true;
        case kStageDecay:
            voice.level = sound.sustain + (voice.level - sound.sustain) * steps.decayFactor;
            return voice.level >= kSilent;
        default: voice.level *= steps.releaseFactor; return voice.level >= kSilent;
    }
}

float PitchOf(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps) {
    voice.vibratoPhase += steps.vibratoStep;
    if (voice.vibratoPhase >= 1.0f) voice.vibratoPhase -= 1.0f;
    float vibrato = sound.vibratoSemitones > 0.0f ? sound.vibratoSemitones * SineOf(voice.vibratoPhase) : 0.0f;
    return voice.pitch + sound.pitchSweepSemitones * voice.pitchSweep + vibrato;
}

void UpdatePitch(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps, int32_t sampleRate,
                 bool firstBlock) {
    bool moving = sound.vibratoSemitones > 0.0f || std::fabs(sound.pitchSweepSemitones * voice.pitchSweep) > kSettled;
    if (!moving && !firstBlock) return;
    voice.step1 = StepOf(PitchOf(voice, sound, steps), sampleRate);
    voice.step2 = std::min(voice.step1 * steps.ratio2, kHighestStep);
}

void Oscillate(SynthVoice& voice, const Instrument& sound, float* out) {
    AddOscillator({sound.wave1, voice.step1, sound.pulseWidth, 1.0f}, voice.phase1, voice.noise, out);
    if (sound.level2 > 0.0f) {
        AddOscillator({sound.wave2, voice.step2, sound.pulseWidth, sound.level2}, voice.phase2, voice.noise, out);
    }
}

// The source is silent before a note's start, so the whole block can be
// mixed in one even sweep, which the compiler can work on several samples
// at a time.
void MixOut(const SynthVoice& voice, float gainFrom, float gainTo, const float* source, float* left, float* right,
            float* echo) {
    const float slope = (gainTo - gainFrom) / static_cast<float>(kSynthBlock);
    const float panLeft = voice.panLeft;
    const float panRight = voice.panRight;
    const float echoSend = voice.echoSend;
    for (int32_t i = 0; i < kSynthBlock; ++i) {
        float sample = source[i] * (gainFrom + slope * static_cast<float>(i + 1));
        left[i] += sample * panLeft;
        right[i] += sample * panRight;
        echo[i] += sample * echoSend;
    }
}

}  // namespace

InstrumentSteps StepsOf(const Instrument& sound, int32_t sampleRate) {
    float blockSeconds = static_cast<float>(kSynthBlock) / static_cast<float>(sampleRate);
    auto fadeFactor = [blockSeconds](float seconds) {
        return seconds > 0.0f ? std::exp(-3.0f * blockSeconds / seconds) : 0.0f;  // 95 % gone after `seconds`
    };
    InstrumentSteps steps;
    steps.attackStep = blockSeconds / sound.attackSeconds;
    steps.decayFactor = fadeFactor(sound.decaySeconds);
    steps.releaseFactor = fadeFactor(sound.releaseSeconds);
    steps.filterSweepFactor = fadeFactor(sound.filterSweepSeconds);
    steps.pitchSweepFactor = fadeFactor(sound.pitchSweepSeconds);
    steps.vibratoStep = sound.vibratoHz * blockSeconds;
    steps.ratio2 = std::exp2(sound.interval2 / 12.0f);
    return steps;
}

void SourceVoice(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps, int32_t sampleRate,
                 float* source) {
    std::fill(source, source + kSynthBlock, 0.0f);
    bool firstBlock = voice.step1 == 0.0f;  // no phase step worked out yet
    if (sound.filter != kFilterOff) UpdateFilter(voice, sound, sampleRate, firstBlock);
    UpdatePitch(voice, sound, steps, sampleRate, firstBlock);
    Oscillate(voice, sound, source);
    // Before the note begins its filter hears silence, as it would have.
    std::fill(source, source + voice.startOffset, 0.0f);
    voice.filterSweep *= steps.filterSweepFactor;
    voice.pitchSweep *= steps.pitchSweepFactor;
}

void FilterVoices(SynthVoice* const* voices, float* const* sources, int32_t count) {
    for (int32_t first = 0; first < count; first += kFilterLanes) {
        FilterGroup(voices + first, sources + first, std::min(kFilterLanes, count - first));
    }
}

void FinishVoice(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps, const float* source,
                 float* left, float* right, float* echo) {
    float levelFrom = voice.level;
    bool sounding = AdvanceEnvelope(voice, sound, steps);
    float loudness = voice.velocity * sound.gain;
    MixOut(voice, levelFrom * loudness, sounding ? voice.level * loudness : 0.0f, source, left, right, echo);
    voice.startOffset = 0;
    voice.active = sounding;
}
