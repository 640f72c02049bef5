// Sound output on SDL2_mixer. Sound n owns mixer channel n (its restart
// voice); the channels above the reserved ones are the shared extra voices
// for overlapping play. The mixer frees an extra voice as soon as its sound
// has finished, so a new overlapping play always takes a finished voice
// before the pool has to grow.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/sound.h"
#include "platform/wav_image.h"

namespace {

// The music player renders at whatever rate the device runs; this is the
// rate asked for, and with no changes allowed SDL converts if it must.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kMixFrames = 1024;
constexpr int kFirstExtraVoices = 16;
constexpr int kExtraVoiceStep = 8;
constexpr int kMaxExtraVoices = 64;

struct SoundSlot {
    std::vector<unsigned char> source;  // the image's 16-bit frames, as found
    int32_t sourceChannels = 0;
    int32_t playRate = 0;
    std::vector<Uint8> mixed;  // the frames in the device's format
    Mix_Chunk* chunk = nullptr;
};

struct SoundOutput {
    bool open = false;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    int extraVoices = 0;
    std::array<SoundSlot, kMaxSounds> sounds;
};

SoundOutput output;

SoundSlot* SlotOf(int32_t number) {
    if (!output.open || number < 0 || number >= kMaxSounds) return nullptr;
    return &output.sounds[static_cast<size_t>(number)];
}

int FrameBytes() { return output.channels * static_cast<int>(SDL_AUDIO_BITSIZE(output.format) / 8); }

void FreeChunk(SoundSlot& slot) {
    if (slot.chunk != nullptr) Mix_FreeChunk(slot.chunk);  // halts the voices that play it
    slot.chunk = nullptr;
    slot.mixed.clear();
}

std::size_t SourceFrames(const SoundSlot& slot) {
    return slot.source.size() / (2 * static_cast<std::size_t>(slot.sourceChannels));
}

// Converts the source frames, read as if recorded at playRate, into the
// device's format; SDL's resampler does the change of rate. Its filter holds
// back the last few milliseconds, so the sound goes in with a little silence
// after it and comes out cut to its exact converted length.
bool ConvertForDevice(SoundSlot& slot) {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(slot.sourceChannels), slot.playRate,
                                                 output.format, static_cast<Uint8>(output.channels), output.frequency);
    if (stream == nullptr) return false;
    std::vector<unsigned char> padding(static_cast<std::size_t>(slot.playRate / 10) * 2 * slot.sourceChannels, 0);
    bool converted = SDL_AudioStreamPut(stream, slot.source.data(), static_cast<int>(slot.source.size())) == 0 &&
                     SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size())) == 0 &&
                     SDL_AudioStreamFlush(stream) == 0;
    int available = converted ? SDL_AudioStreamAvailable(stream) : 0;
    slot.mixed.resize(static_cast<size_t>(available));
    if (available > 0) converted = SDL_AudioStreamGet(stream, slot.mixed.data(), available) == available;
    SDL_FreeAudioStream(stream);
    auto frames = static_cast<std::size_t>(static_cast<int64_t>(SourceFrames(slot)) * output.frequency / slot.playRate);
    slot.mixed.resize(std::min(slot.mixed.size(), frames * static_cast<std::size_t>(FrameBytes())));
    return converted && !slot.mixed.empty();
}

bool BuildChunk(SoundSlot& slot) {
    FreeChunk(slot);
    if (!ConvertForDevice(slot)) return false;
    slot.chunk = Mix_QuickLoad_RAW(slot.mixed.data(), static_cast<Uint32>(slot.mixed.size()));
    return slot.chunk != nullptr;
}

bool GrowExtraVoices() {
    if (output.extraVoices >= kMaxExtraVoices) return false;
    output.extraVoices += kExtraVoiceStep;
    Mix_AllocateChannels(kMaxSounds + output.extraVoices);
    return true;
}

}  // namespace

bool OpenSoundOutput() {
    if (output.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, kMixFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&output.frequency, &output.format, &output.channels);
    output.extraVoices = kFirstExtraVoices;
    Mix_AllocateChannels(kMaxSounds + output.extraVoices);
    Mix_ReserveChannels(kMaxSounds);
    output.open = true;
    return true;
}

void CloseSoundOutput() {
    if (!output.open) return;
    Mix_HaltChannel(-1);
    for (SoundSlot& slot : output.sounds) FreeChunk(slot);
    output = SoundOutput{};
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutputIsOpen() { return output.open; }

bool CreateSound(int32_t number, const unsigned char* image, std::size_t size) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr) return false;
    FreeChunk(*slot);
    WavSamples samples;
    if (!ReadWavImage(image, size, samples)) return false;
    slot->source.assign(samples.data, samples.data + samples.bytes);
    slot->sourceChannels = samples.channels;
    slot->playRate = samples.samplesPerSecond;
    return BuildChunk(*slot);
}

void SetSoundRate(int32_t number, int32_t samplesPerSecond) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr || slot->chunk == nullptr || samplesPerSecond < 1000 || samplesPerSecond > 192000) return;
    slot->playRate = samplesPerSecond;
    BuildChunk(*slot);
}

void PlaySoundRestart(int32_t number) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr || slot->chunk == nullptr) return;
    Mix_HaltChannel(number);
    Mix_PlayChannel(number, slot->chunk, 0);
}

void PlaySoundOverlapping(int32_t number) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr || slot->chunk == nullptr) return;
    // Every extra voice still sounding: a few more voices, up to a limit;
    // beyond it the new play is dropped rather than cutting another off.
    if (Mix_PlayChannel(-1, slot->chunk, 0) < 0 && GrowExtraVoices()) Mix_PlayChannel(-1, slot->chunk, 0);
}

int32_t SoundVoicesSounding(int32_t number) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr || slot->chunk == nullptr) return 0;
    int32_t sounding = 0;
    for (int channel = 0; channel < kMaxSounds + output.extraVoices; ++channel) {
        if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == slot->chunk) ++sounding;
    }
    return sounding;
}

int32_t SoundExtraVoiceCount() { return output.open ? output.extraVoices : 0; }

int32_t SoundPlayMilliseconds(int32_t number) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr || slot->chunk == nullptr || output.frequency <= 0) return 0;
    int64_t frames = static_cast<int64_t>(slot->mixed.size()) / FrameBytes();
    return static_cast<int32_t>(frames * 1000 / output.frequency);
}
