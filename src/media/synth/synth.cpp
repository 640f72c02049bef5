/*
 * Renders a tune into interleaved stereo floats in fixed blocks of kSynthBlock frames. For each
 * block it starts the notes due within it, moves voices past their release frame into release, and
 * renders the voices. Rendering sources every voice, filters the filtered voices together, then
 * mixes. It then adds a ping-pong echo and writes the block through the master gain, an end fade
 * and a soft limiter. SynthRender hands out any number of frames from the current block and
 * renders a new block whenever it is used up. SynthOpen sizes the echo buffers and must come
 * before SynthStart, which loads a tune image and resets playback.
 */
#include "media/synth/synth.h"

#include <algorithm>
#include <cmath>


namespace {

constexpr float kLongestEchoSeconds = 2.0f;
constexpr float kEchoDampHertz = 3500.0f;
// Keeps the decaying echo out of denormal numbers, which are slow; far below
// anything audible.
constexpr float kDenormalGuard = 1.0e-20f;
constexpr float kEndFadeSeconds = 0.01f;
// Above the knee the output bends smoothly towards the ceiling instead of
// clipping; the tune is mixed to stay below the knee almost everywhere.
constexpr float kKnee = 0.7f;

SynthVoice& FreeVoice(Synth& synth) {
    SynthVoice* chosen = nullptr;
    for (SynthVoice& voice : synth.voices) {
        // An idle voice is always taken first; a voice is stolen only when all are active.
        if (!voice.active) return voice;
        bool quieter = chosen != nullptr && voice.stage == kStageRelease &&
                       (chosen->stage != kStageRelease || voice.level < chosen->level);
        bool older = chosen != nullptr && chosen->stage != kStageRelease && voice.age < chosen->age;
        // Among active voices, releasing ones win, and the quietest of them is picked. If none are
        // releasing, the voice with the lowest age, the one started earliest, is picked.
        if (chosen == nullptr || quieter || older) chosen = &voice;
    }
    ++synth.voicesStolen;
    return *chosen;
}

void StartNote(Synth& synth, int32_t trackIndex, const TuneEvent& event, uint64_t startTick, int64_t blockStart) {
    const TuneTrack& track = synth.tune.tracks[static_cast<size_t>(trackIndex)];
    SynthVoice& voice = FreeVoice(synth);
    // The voice is wiped, so nothing of a stolen note carries over.
    voice = SynthVoice{};
    voice.active = true;
    voice.track = trackIndex;
    voice.stage = kStageAttack;
    voice.pitch = static_cast<float>(event.note);
    voice.velocity = static_cast<float>(event.velocity) / 127.0f * track.volume;
    float angle = (track.pan + 1.0f) * 0.78539816f;
    // The two gains are the cosine and sine of one angle, so the sum of their squares is the same
    // at every pan.
    voice.panLeft = std::cos(angle) * 1.41421356f;
    voice.panRight = std::sin(angle) * 1.41421356f;
    voice.echoSend = track.echoSend;
    voice.filterSweep = 1.0f;
    voice.pitchSweep = 1.0f;
    voice.noise = 0x9E3779B9u ^ (synth.notesStarted * 0x85EBCA6Bu) ^ 1u;
    // The release frame is absolute and is compared only at block starts, so a release lands at
    // the first block that starts at or after it.
    voice.releaseFrame = FrameOfTick(synth.tune, startTick + event.length, synth.sampleRate);
    int64_t startFrame = FrameOfTick(synth.tune, startTick, synth.sampleRate);
    // This is the offset into the block at which the note begins; a start that falls before the
    // block is clamped to 0.
    voice.startOffset = static_cast<int32_t>(std::clamp<int64_t>(startFrame - blockStart, 0, kSynthBlock - 1));
    // age counts notes in start order, and the same counter seeds the noise above, so each note
    // gets its own noise sequence.
    voice.age = synth.notesStarted++;
}

void AimCursor(const Synth& synth, TrackCursor& cursor, uint32_t delta) {
    cursor.nextTick += delta;
    // nextTick adds up the deltas, so it is the absolute tick of event `next`. The frame is
    // recomputed from that tick rather than summed, so rounding does not build up.
    cursor.nextFrame = FrameOfTick(synth.tune, cursor.nextTick, synth.sampleRate);
}

// Starts every note that begins before the block ends (and before the tune does).
void StartDueNotes(Synth& synth, int64_t blockStart) {
    int64_t blockEnd = std::min(blockStart + kSynthBlock, synth.endFrame);
    for (int32_t t = 0; t < synth.tune.trackCount; ++t) {
        const TuneTrack& track = synth.tune.tracks[static_cast<size_t>(t)];
        TrackCursor& cursor = synth.cursors[static_cast<size_t>(t)];
        // Capping blockEnd at endFrame keeps notes that would start after the tune from ever
        // starting.
        while (cursor.next < track.eventCount && cursor.nextFrame < blockEnd) {
            StartNote(synth, t, TrackEvent(track, cursor.next), cursor.nextTick, blockStart);
            ++cursor.next;
            if (cursor.next < track.eventCount) AimCursor(synth, cursor, TrackEvent(track, cursor.next).delta);
        }
    }
}

void ReleaseDueNotes(Synth& synth, int64_t blockStart) {
    for (SynthVoice& voice : synth.voices) {
        // Checked once per block, so release timing is rounded up to whole blocks.
        if (voice.active && voice.stage != kStageRelease && blockStart >= voice.releaseFrame) {
            voice.stage = kStageRelease;
        }
    }
}

// A ping-pong echo: the first repeat comes from the left, the next from the
// right. Its state lives in locals while the block runs, so that no sample
// waits for the last one's stores.
void RunEcho(Synth& synth, const float* send, float* left, float* right) {
    if (synth.echoLength == 0) return;
    const float feedback = synth.tune.echoFeedback;
    const float level = synth.tune.echoLevel;
    const float damp = synth.echoDamp;
    float* delayLeft = synth.echoLeft.data();
    float* delayRight = synth.echoRight.data();
    float lowLeft = synth.echoLowLeft;
    float lowRight = synth.echoLowRight;
    std::size_t at = synth.echoAt;
    for (int32_t i = 0; i < kSynthBlock; ++i) {
        float delayedLeft = delayLeft[at];
        float delayedRight = delayRight[at];
        // A one-pole low-pass on each repeat makes every round trip darker.
        lowLeft += damp * (delayedLeft - lowLeft);
        lowRight += damp * (delayedRight - lowRight);
        // Only the left line takes new input. The left line is fed back from the right and the
        // right only from the left, so the repeats alternate sides.
        delayLeft[at] = send[i] + lowRight * feedback + kDenormalGuard;
        delayRight[at] = lowLeft * feedback + kDenormalGuard;
        left[i] += delayedLeft * level;
        right[i] += delayedRight * level;
        if (++at == synth.echoLength) at = 0;
    }
    synth.echoLowLeft = lowLeft;
    synth.echoLowRight = lowRight;
    synth.echoAt = at;
}

float Limit(float sample) {
    float size = std::fabs(sample);
    if (size <= kKnee) return sample;
    float over = (size - kKnee) / (kSynthCeiling - kKnee);
    // When the input size equals kSynthCeiling, over is 1 and the output is halfway between knee
    // and ceiling. The output only nears the ceiling as the input grows without bound.
    float bent = kKnee + (kSynthCeiling - kKnee) * over / (1.0f + over);
    return sample < 0.0f ? -bent : bent;
}

// The last few milliseconds fade to nothing, so the end of the tune, and
// with it the restart, never clicks.
float EndFade(const Synth& synth, int64_t frame) {
    // At 48000 Hz the fade is 480 frames, so 240 frames before the end the gain is 0.5.
    int64_t fadeFrames = static_cast<int64_t>(kEndFadeSeconds * static_cast<float>(synth.sampleRate));
    int64_t left = synth.endFrame - frame;
    if (left >= fadeFrames) return 1.0f;
    return left <= 0 ? 0.0f : static_cast<float>(left) / static_cast<float>(fadeFrames);
}

void WriteBlock(Synth& synth, const float* left, const float* right) {
    // Per-sample fades are worked out only within one block plus 20 ms of the end, which covers
    // the 10 ms fade.
    bool nearEnd = synth.endFrame - synth.frame < kSynthBlock + synth.sampleRate / 50;
    for (int32_t i = 0; i < kSynthBlock; ++i) {
        float gain = synth.tune.masterGain * (nearEnd ? EndFade(synth, synth.frame + i) : 1.0f);
        synth.block[static_cast<size_t>(2 * i)] = Limit(left[i] * gain);
        synth.block[static_cast<size_t>(2 * i + 1)] = Limit(right[i] * gain);
    }
}

const Instrument& InstrumentOf(const Synth& synth, const SynthVoice& voice) {
    return synth.tune.instruments[static_cast<size_t>(synth.tune.tracks[static_cast<size_t>(voice.track)].instrument)];
}

const InstrumentSteps& VoiceSteps(const Synth& synth, const SynthVoice& voice) {
    return synth.steps[static_cast<size_t>(synth.tune.tracks[static_cast<size_t>(voice.track)].instrument)];
}

void RenderVoices(Synth& synth, float* left, float* right, float* send) {
    SynthVoice* filtered[kSynthVoices];
    float* filteredSources[kSynthVoices];
    int32_t filterCount = 0;
    int32_t sounding = 0;
    for (int32_t n = 0; n < kSynthVoices; ++n) {
        SynthVoice& voice = synth.voices[static_cast<size_t>(n)];
        if (!voice.active) continue;
        ++sounding;
        float* source = synth.sources[static_cast<size_t>(n)].data();
        SourceVoice(voice, InstrumentOf(synth, voice), VoiceSteps(synth, voice), synth.sampleRate, source);
        if (InstrumentOf(synth, voice).filter == kFilterOff) continue;
        filtered[filterCount] = &voice;
        filteredSources[filterCount++] = source;
    }
    // Filtering must run between sourcing and finishing, on all filtered voices at once, because
    // FinishVoice uses the filtered sources.
    FilterVoices(filtered, filteredSources, filterCount);
    for (int32_t n = 0; n < kSynthVoices; ++n) {
        SynthVoice& voice = synth.voices[static_cast<size_t>(n)];
        if (!voice.active) continue;
        FinishVoice(voice, InstrumentOf(synth, voice), VoiceSteps(synth, voice),
                    synth.sources[static_cast<size_t>(n)].data(), left, right, send);
    }
    // mostVoices keeps the highest count of sounding voices in any block.
    synth.mostVoices = std::max(synth.mostVoices, sounding);
}

void RenderBlock(Synth& synth) {
    float left[kSynthBlock] = {};
    float right[kSynthBlock] = {};
    float send[kSynthBlock] = {};
    // Past the end, the block stays silent but is still written and counted, so the frame keeps
    // advancing.
    if (synth.frame < synth.endFrame) {
        StartDueNotes(synth, synth.frame);
        ReleaseDueNotes(synth, synth.frame);
        RenderVoices(synth, left, right, send);
        RunEcho(synth, send, left, right);
    }
    WriteBlock(synth, left, right);
    synth.frame += kSynthBlock;
    synth.blockUsed = 0;
}

void ResetEcho(Synth& synth) {
    std::fill(synth.echoLeft.begin(), synth.echoLeft.end(), 0.0f);
    std::fill(synth.echoRight.begin(), synth.echoRight.end(), 0.0f);
    int64_t wanted = FrameOfTick(synth.tune, static_cast<uint64_t>(synth.tune.echoTicks), synth.sampleRate);
    // The echo is capped at the buffer length of two seconds of frames; a length of zero turns the
    // echo off in RunEcho.
    synth.echoLength = static_cast<std::size_t>(std::min<int64_t>(wanted, static_cast<int64_t>(synth.echoLeft.size())));
    synth.echoAt = 0;
    synth.echoLowLeft = 0.0f;
    synth.echoLowRight = 0.0f;
}

void PrepareTune(Synth& synth) {
    synth.endFrame = FrameOfTick(synth.tune, synth.tune.lengthTicks, synth.sampleRate);
    for (int32_t t = 0; t < synth.tune.trackCount; ++t) {
        const TuneTrack& track = synth.tune.tracks[static_cast<size_t>(t)];
        // Each track cursor is aimed at its first event, whose delta counts from tick 0.
        if (track.eventCount > 0) AimCursor(synth, synth.cursors[static_cast<size_t>(t)], TrackEvent(track, 0).delta);
    }
    for (int32_t i = 0; i < synth.tune.instrumentCount; ++i) {
        // Instrument steps depend on the sample rate, so they are computed once per tune.
        synth.steps[static_cast<size_t>(i)] = StepsOf(synth.tune.instruments[static_cast<size_t>(i)], synth.sampleRate);
    }
    ResetEcho(synth);
}

}  // namespace

void SynthOpen(Synth& synth, int32_t sampleRate) {
    synth = Synth{};
    // Rates outside 8000..192000 are clamped.
    synth.sampleRate = std::clamp(sampleRate, 8000, 192000);
    auto echoFrames = static_cast<std::size_t>(kLongestEchoSeconds * static_cast<float>(synth.sampleRate));
    synth.echoLeft.assign(echoFrames, 0.0f);
    synth.echoRight.assign(echoFrames, 0.0f);
    // This is the coefficient of a one-pole low-pass at kEchoDampHertz for this rate.
    synth.echoDamp = 1.0f - std::exp(-2.0f * 3.14159265f * kEchoDampHertz / static_cast<float>(synth.sampleRate));
}

bool SynthStart(Synth& synth, const unsigned char* image, std::size_t size) {
    synth.playing = ReadTuneImage(image, size, synth.tune);
    synth.frame = 0;
    synth.endFrame = 0;
    synth.notesStarted = 0;
    synth.voicesStolen = 0;
    synth.mostVoices = 0;
    synth.voices.fill(SynthVoice{});
    synth.cursors.fill(TrackCursor{});
    // A full blockUsed makes the first SynthRender call render a block before it copies anything.
    synth.blockUsed = kSynthBlock;
    if (synth.playing) PrepareTune(synth);
    return synth.playing;
}

void SynthRender(Synth& synth, float* stereo, std::size_t frames) {
    if (!synth.playing) {
        // Without a tune, the whole request is filled with silence.
        std::fill(stereo, stereo + frames * 2, 0.0f);
        return;
    }
    while (frames > 0) {
        if (synth.blockUsed == kSynthBlock) RenderBlock(synth);
        // Takes what is left of the current block, at most the request, so one request may span
        // several blocks.
        auto take = std::min<std::size_t>(frames, static_cast<std::size_t>(kSynthBlock - synth.blockUsed));
        const float* from = synth.block.data() + 2 * synth.blockUsed;
        std::copy(from, from + 2 * take, stereo);
        stereo += 2 * take;
        frames -= take;
        synth.blockUsed += static_cast<int32_t>(take);
    }
}

// The tune length in frames, or 0 when no tune is playing.
int64_t SynthTuneFrames(const Synth& synth) { return synth.playing ? synth.endFrame : 0; }
