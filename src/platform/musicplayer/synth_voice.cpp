/*
 * Renders one synthesizer voice a block at a time and adds it into the left, right and echo
 * buffers. StepsOf turns an instrument's times and rates into per-block factors once. RenderVoice
 * then handles each block. It refreshes the filter coefficients and oscillator steps only while a
 * sweep or vibrato moves them, and sums one or two oscillators into a zeroed local block from the
 * voice's start offset. It then filters that block in place, decays the sweeps, advances the
 * envelope and mixes with a gain ramped from the old level to the new. All state between blocks
 * lives in the voice: phases, noise state, filter states, sweeps and envelope.
 */
#include "platform/musicplayer/synth_voice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
// Below this an envelope counts as silent (-60 dB); the last block still
// fades from here to zero, so ending a voice never clicks.
constexpr float kSilent = 1.0e-3f;
constexpr float kHighestStep = 0.45f;  // oscillators stay below the Nyquist rate

// Band-limits the jump of a saw or pulse edge (polynomial BLEP), which keeps
// high notes free of the harsh aliasing of plain waveforms.
inline float EdgeCorrection(float t, float dt, float inverseDt) {
    // Within one step after the wrap, t/dt runs 0..1 and the correction rises from -1 to 0; with
    // dt 0.01 and t 0.005 it is 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t *= inverseDt;
        return t + t - t * t - 1.0f;
    }
    // Within one step before the wrap the mirrored polynomial rises from 0 to 1. Subtracting it
    // pulls both sides of the saw's drop from +1 to -1 toward 0.
    if (t > 1.0f - dt) {
        t = (t - 1.0f) * inverseDt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Returns the phase before the step and wraps only once, which is enough because every oscillator
// step is capped at kHighestStep, below 1.
inline float Advance(float& phase, float step) {
    float now = phase;
    phase += step;
    if (phase >= 1.0f) phase -= 1.0f;
    return now;
}

// A parabola refined once: within 0.1 % of a sine, and cheap.
inline float SineOf(float phase) {
    // y runs -1..1 over a cycle. p is a parabola that is 0 at phase 0, 0.5 and 1, -1 at 0.25 and
    // +1 at 0.75, so the wave starts at zero going down.
    float y = phase * 2.0f - 1.0f;
    float p = 4.0f * y * (1.0f - std::fabs(y));
    // The added term vanishes where |p| is 0 or 1 and bends the parabola toward the sine between
    // those points.
    return 0.225f * (p * std::fabs(p) - p) + p;
}

// One oscillator's settings for one block, built in Oscillate from the instrument and the voice.
struct OscillatorRun {
    uint8_t wave = kWaveSine;
    float step = 0.0f;
    float pulseWidth = 0.5f;
    float level = 1.0f;
};

// Works on local copies of the phase and the noise state: written through
// their references, every sample would wait for a store and a reload.
void AddOscillator(const OscillatorRun& run, float& phaseState, uint32_t& noiseState, float* out, int32_t from) {
    float phase = phaseState;
    uint32_t noise = noiseState;
    const float dt = run.step;
    // Computed once per block, so the edge correction multiplies instead of dividing on every
    // sample.
    const float inverseDt = 1.0f / dt;
    switch (run.wave) {
        case kWaveSine:
            for (int32_t i = from; i < kSynthBlock; ++i) out[i] += run.level * SineOf(Advance(phase, dt));
            break;
        case kWaveTriangle:
            for (int32_t i = from; i < kSynthBlock; ++i) {
                // Phase 0 gives -1 and phase 0.5 gives +1, so the triangle peaks mid-cycle.
                out[i] += run.level * (1.0f - 4.0f * std::fabs(Advance(phase, dt) - 0.5f));
            }
            break;
        case kWaveSaw:
            for (int32_t i = from; i < kSynthBlock; ++i) {
                float t = Advance(phase, dt);
                out[i] += run.level * (2.0f * t - 1.0f - EdgeCorrection(t, dt, inverseDt));
            }
            break;
        case kWavePulse:
            for (int32_t i = from; i < kSynthBlock; ++i) {
                float t = Advance(phase, dt);
                // Shifts the phase so the falling edge at pulseWidth sits at a wrap; with width
                // 0.3 and t 0.3, fall is 1.0 and wraps to 0, and subtracting its correction
                // smooths that edge as the first term smooths the rise at t 0.
                float fall = t + 1.0f - run.pulseWidth;
                if (fall >= 1.0f) fall -= 1.0f;
                float edge = EdgeCorrection(t, dt, inverseDt) - EdgeCorrection(fall, dt, inverseDt);
                out[i] += run.level * ((t < run.pulseWidth ? 1.0f : -1.0f) + edge);
            }
            break;
        default:  // white noise from a xorshift generator seeded per note
            for (int32_t i = from; i < kSynthBlock; ++i) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // Scales the 32-bit state from 0..2^32 onto -1..1.
                out[i] += run.level * (static_cast<float>(noise) * (2.0f / 4294967296.0f) - 1.0f);
            }
            break;
    }
    phaseState = phase;
    noiseState = noise;
}

float StepOf(float semitones, int32_t sampleRate) {
    // Note 69 is 440 Hz and each 12 up doubles it; at 48000 Hz note 69 gives a step of about
    // 0.0092 of a cycle per sample.
    float hertz = 440.0f * std::exp2((semitones - 69.0f) / 12.0f);
    // The floor keeps every step above zero, which UpdateFilter and UpdatePitch rely on to
    // recognise a voice's first block by step1 == 0.
    return std::clamp(hertz / static_cast<float>(sampleRate), 1.0e-6f, kHighestStep);
}

// A topology-preserving state-variable filter, written as its two-by-two
// state update so that each sample waits on one multiply and two adds only;
// that recurrence is what the whole synthesizer's speed hangs on.
VoiceFilter FilterFor(const Instrument& sound, float cutoff, int32_t sampleRate) {
    // Cutoffs are held at or below 0.45 of the rate, which keeps the tangent's argument below pi/2
    // and g finite.
    float g = std::tan(kPi * cutoff / static_cast<float>(sampleRate));
    // Resonance 0 gives a damping of about 1.41; raising resonance shrinks k and sharpens the peak
    // at the cutoff.
    float k = 1.0f / (0.7071f + sound.resonance * 8.0f);
    float a1 = 1.0f / (1.0f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    return {2.0f * a1 - 1.0f, -2.0f * a2, 2.0f * a2, 1.0f - 2.0f * a3, 2.0f * a2, 2.0f * a3, k};
}

// The states' midpoints are the band-pass (1) and low-pass (2) outputs.
template <uint8_t kind>
void Filter(const VoiceFilter& f, float& state1, float& state2, float* out, int32_t from) {
    float s1 = state1;
    float s2 = state2;
    for (int32_t i = from; i < kSynthBlock; ++i) {
        float x = out[i];
        // Both new states come from the old pair, so s1 and s2 may only be replaced after both are
        // computed.
        float next1 = (f.m11 * s1 + f.m12 * s2) + f.b1 * x;
        float next2 = (f.m21 * s1 + f.m22 * s2) + f.b2 * x;
        float band = 0.5f * (s1 + next1);
        float low = 0.5f * (s2 + next2);
        // The kind is a template argument, so this choice is fixed at compile time rather than
        // made per sample; high-pass is the input minus the damped band and the low part.
        out[i] = kind == kFilterLowPass ? low : kind == kFilterBandPass ? band : x - f.k * band - low;
        s1 = next1;
        s2 = next2;
    }
    state1 = s1;
    state2 = s2;
}

void RunFilter(SynthVoice& voice, const Instrument& sound, float* out) {
    // Any kind other than low- or band-pass runs as high-pass; RenderVoice calls this only when
    // the filter is not off.
    switch (sound.filter) {
        case kFilterLowPass: Filter<kFilterLowPass>(voice.filter, voice.filterState1, voice.filterState2, out, voice.startOffset); break;
        case kFilterBandPass: Filter<kFilterBandPass>(voice.filter, voice.filterState1, voice.filterState2, out, voice.startOffset); break;
        default: Filter<kFilterHighPass>(voice.filter, voice.filterState1, voice.filterState2, out, voice.startOffset); break;
    }
}

float CutoffOf(const SynthVoice& voice, const Instrument& sound, int32_t sampleRate) {
    // Key tracking 1 moves the cutoff one octave per 12 semitones away from note 60, and the sweep
    // adds its octaves scaled by the decaying sweep; cutoff 1000 Hz, tracking 1, note 72 and no
    // sweep give 2000 Hz.
    float octaves = sound.keyTracking * (voice.pitch - 60.0f) / 12.0f + sound.filterSweepOctaves * voice.filterSweep;
    return std::clamp(sound.cutoffHz * std::exp2(octaves), 20.0f, 0.45f * static_cast<float>(sampleRate));
}

// Sweeps fade exponentially; once they are this small they stop moving.
constexpr float kSettled = 0.001f;

void UpdateFilter(SynthVoice& voice, const Instrument& sound, int32_t sampleRate) {
    bool sweeping = std::fabs(sound.filterSweepOctaves * voice.filterSweep) > kSettled;
    // step1 is still 0 only before UpdatePitch first runs, so this must come before it in
    // RenderVoice; once the sweep settles the coefficients are kept.
    bool firstBlock = voice.step1 == 0.0f;
    if (sweeping || firstBlock) voice.filter = FilterFor(sound, CutoffOf(voice, sound, sampleRate), sampleRate);
}

// Moves the amplitude envelope on by one block; false once it is silent.
bool AdvanceEnvelope(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps) {
    switch (voice.stage) {
        case kStageAttack:
            // Linear rise; a zero attack time makes the step infinite, so full level is reached in
            // the first block.
            voice.level += steps.attackStep;
            if (voice.level >= 1.0f) {
                voice.level = 1.0f;
                voice.stage = kStageDecay;
            }
            return true;
        case kStageDecay:
            // Glides exponentially toward sustain; with a sustain below kSilent the voice ends
            // here without a release.
            voice.level = sound.sustain + (voice.level - sound.sustain) * steps.decayFactor;
            return voice.level >= kSilent;
        // Every stage other than attack and decay counts as release.
        default:
            voice.level *= steps.releaseFactor;
            return voice.level >= kSilent;
    }
}

float PitchOf(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps) {
    // The vibrato phase moves once per block, so vibrato changes the pitch in block-sized steps.
    voice.vibratoPhase += steps.vibratoStep;
    if (voice.vibratoPhase >= 1.0f) voice.vibratoPhase -= 1.0f;
    float vibrato = sound.vibratoSemitones > 0.0f ? sound.vibratoSemitones * SineOf(voice.vibratoPhase) : 0.0f;
    return voice.pitch + sound.pitchSweepSemitones * voice.pitchSweep + vibrato;
}

void UpdatePitch(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps, int32_t sampleRate) {
    bool moving = sound.vibratoSemitones > 0.0f || std::fabs(sound.pitchSweepSemitones * voice.pitchSweep) > kSettled;
    // Returns early only when a step exists and nothing moves the pitch, so a still note keeps its
    // steps without recomputing them.
    if (!moving && voice.step1 != 0.0f) return;
    voice.step1 = StepOf(PitchOf(voice, sound, steps), sampleRate);
    // Capped on its own because the interval can push the second oscillator past the limit even
    // when step1 is within it.
    voice.step2 = std::min(voice.step1 * steps.ratio2, kHighestStep);
}

void Oscillate(SynthVoice& voice, const Instrument& sound, float* out) {
    // The first oscillator always sounds at full level; both use the voice's one noise state, so
    // two noise oscillators draw from one sequence.
    AddOscillator({sound.wave1, voice.step1, sound.pulseWidth, 1.0f}, voice.phase1, voice.noise, out,
                  voice.startOffset);
    if (sound.level2 > 0.0f) {
        AddOscillator({sound.wave2, voice.step2, sound.pulseWidth, sound.level2}, voice.phase2, voice.noise, out,
                      voice.startOffset);
    }
}

void MixOut(const SynthVoice& voice, float gainFrom, float gainTo, const float* out, float* left, float* right,
            float* echo) {
    float gain = gainFrom;
    // Ramps linearly over the samples this block fills, from startOffset on, so a level change
    // never jumps; 0.8 to 0.4 over 32 samples moves by 0.0125 per sample.
    float slope = (gainTo - gainFrom) / static_cast<float>(kSynthBlock - voice.startOffset);
    for (int32_t i = voice.startOffset; i < kSynthBlock; ++i) {
        float sample = out[i] * gain;
        gain += slope;
        left[i] += sample * voice.panLeft;
        right[i] += sample * voice.panRight;
        echo[i] += sample * voice.echoSend;
    }
}

}  // namespace

InstrumentSteps StepsOf(const Instrument& sound, int32_t sampleRate) {
    float blockSeconds = static_cast<float>(kSynthBlock) / static_cast<float>(sampleRate);
    // A time of 0 gives a factor of 0, finishing the fade in one block; a time of one block length
    // gives exp(-3), about 0.05.
    auto fadeFactor = [blockSeconds](float seconds) {
        return seconds > 0.0f ? std::exp(-3.0f * blockSeconds / seconds) : 0.0f;  // 95 % gone after `seconds`
    };
    InstrumentSteps steps;
    steps.attackStep = blockSeconds / sound.attackSeconds;
    steps.decayFactor = fadeFactor(sound.decaySeconds);
    steps.releaseFactor = fadeFactor(sound.releaseSeconds);
    steps.filterSweepFactor = fadeFactor(sound.filterSweepSeconds);
    steps.pitchSweepFactor = fadeFactor(sound.pitchSweepSeconds);
    // Cycles per block, matching PitchOf, which advances the vibrato once per block.
    steps.vibratoStep = sound.vibratoHz * blockSeconds;
    // Semitones to a frequency ratio: 12 gives 2, 7 about 1.498.
    steps.ratio2 = std::exp2(sound.interval2 / 12.0f);
    return steps;
}

void RenderVoice(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps, int32_t sampleRate,
                 float* left, float* right, float* echo) {
    // Zeroed because the oscillators add into it.
    float out[kSynthBlock] = {};
    if (sound.filter != kFilterOff) UpdateFilter(voice, sound, sampleRate);
    UpdatePitch(voice, sound, steps, sampleRate);
    Oscillate(voice, sound, out);
    if (sound.filter != kFilterOff) RunFilter(voice, sound, out);
    // Sweeps decay only after this block's coefficients and steps were taken, so the first block
    // hears the full sweep.
    voice.filterSweep *= steps.filterSweepFactor;
    voice.pitchSweep *= steps.pitchSweepFactor;
    // The level before the envelope step starts the ramp, so each block fades from the previous
    // level to the new one.
    float levelFrom = voice.level;
    bool sounding = AdvanceEnvelope(voice, sound, steps);
    float loudness = voice.velocity * sound.gain;
    MixOut(voice, levelFrom * loudness, sounding ? voice.level * loudness : 0.0f, out, left, right, echo);
    // Only a voice's first block starts partway through; later blocks fill from sample 0.
    voice.startOffset = 0;
    voice.active = sounding;
}
