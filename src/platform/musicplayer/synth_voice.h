// One sounding note of the synthesizer: oscillators, filter and envelopes.
#pragma once

#include "platform/musicplayer/synth.h"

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
