// One sounding note of the synthesizer: oscillators, filter and envelopes.
#pragma once

#include "platform/musicplayer/synth.h"

enum : int32_t { kStageAttack = 0, kStageDecay, kStageRelease };

// The per-block changes of an instrument at this rate.
InstrumentSteps StepsOf(const Instrument& sound, int32_t sampleRate);
// Renders the voice's next block and adds it into the three block buffers;
// the voice goes inactive once its envelope has faded out.
void RenderVoice(SynthVoice& voice, const Instrument& sound, const InstrumentSteps& steps, int32_t sampleRate,
                 float* left, float* right, float* echo);
