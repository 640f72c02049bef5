// Sound output on SDL2's audio device, mixed here. Sound n owns voice n (its
// restart voice); the extra voices are shared by overlapping plays. A voice
// is free again as soon as its sound has played out, so a new overlapping
// play always takes a finished voice before the pool has to grow.
//
// Every block the device asks for starts silent; the music feed, when there
// is one, writes it first, and then every sounding voice is added on top, the
// restart voices first, with SDL's saturating mix at full volume.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_feed.h"
#include "platform/test_control.h"
#include "media/wav_image.h"

namespace {

// The music player renders at whatever rate the device runs; this is the
// rate asked for, and with no changes allowed SDL converts if it must.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kMixFrames = 1024;
constexpr int kFirstExtraVoices = 16;
constexpr int kExtraVoiceStep = 8;
constexpr int kMaxExtraVoices = 64;
constexpr int kFullVolume = SDL_MIX_MAXVOLUME;

// The samples are worked into the device's format only when a sound is first
// played: start-up needs none of them.
struct SoundSlot {
    std::vector<unsigned char> source;  // the image's 16-bit frames, as found
    int32_t sourceChannels = 0;
    int32_t playRate = 0;
    std::vector<Uint8> mixed;  // the frames in the device's format, once converted
    bool converted = false;
};

struct Voice {
    int32_t sound = -1;  // -1: free
    std::size_t played = 0;  // bytes of the sound already mixed
};

struct SoundOutput {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    std::array<SoundSlot, kMaxSounds> sounds;
    std::array<Voice, kMaxSounds> ownVoices;  // voice n belongs to sound n
    std::vector<Voice> extraVoices;
    MusicFeed musicFeed = nullptr;
    void* musicData = nullptr;
};

SoundOutput output;

bool IsOpen() { return output.device != 0; }

SoundSlot* SlotOf(int32_t number) {
    if (!IsOpen() || number < 0 || number >= kMaxSounds) return nullptr;
    SoundSlot* slot = &output.sounds[static_cast<size_t>(number)];
    return slot->playRate > 0 ? slot : nullptr;
}

// Whatever the main thread changes that the device's thread reads.
struct DeviceLock {
    DeviceLock() { SDL_LockAudioDevice(output.device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(output.device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

int FrameBytes() { return output.spec.channels * static_cast<int>(SDL_AUDIO_BITSIZE(output.spec.format) / 8); }

std::size_t SourceFrames(const SoundSlot& slot) {
    return slot.source.size() / (2 * static_cast<std::size_t>(slot.sourceChannels));
}

// One play's length in device frames.
std::size_t PlayFrames(const SoundSlot& slot) {
    return static_cast<std::size_t>(static_cast<int64_t>(SourceFrames(slot)) * output.spec.freq / slot.playRate);
}

void MixVoice(Voice& voice, Uint8* block, int bytes) {
    if (voice.sound < 0) return;
    const SoundSlot& slot = output.sounds[static_cast<size_t>(voice.sound)];
    const std::size_t left = slot.mixed.size() - voice.played;
    const auto take = static_cast<Uint32>(std::min(left, static_cast<std::size_t>(bytes)));
    SDL_MixAudioFormat(block, slot.mixed.data() + voice.played, output.spec.format, take, kFullVolume);
    voice.played += take;
    if (voice.played >= slot.mixed.size()) voice = Voice{};
}

void SDLCALL MixBlock(void*, Uint8* block, int bytes) {
    SDL_memset(block, output.spec.silence, static_cast<size_t>(bytes));
    if (output.musicFeed != nullptr) output.musicFeed(output.musicData, block, bytes);
    for (Voice& voice : output.ownVoices) MixVoice(voice, block, bytes);
    for (Voice& voice : output.extraVoices) MixVoice(voice, block, bytes);
}

void Silence(int32_t number) {
    DeviceLock lock;
    output.ownVoices[static_cast<size_t>(number)] = Voice{};
    for (Voice& voice : output.extraVoices) {
        if (voice.sound == number) voice = Voice{};
    }
}

// Converts the source frames, read as if recorded at playRate, into the
// device's format; SDL's resampler does the change of rate. Its filter holds
// back the last few milliseconds, so the sound goes in with a little silence
// after it and comes out cut to its exact converted length.
bool ConvertForDevice(SoundSlot& slot) {
    slot.converted = true;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(slot.sourceChannels), slot.playRate, output.spec.format,
                           output.spec.channels, output.spec.freq);
    if (stream == nullptr) return false;
    std::vector<unsigned char> padding(static_cast<std::size_t>(slot.playRate / 10) * 2 * slot.sourceChannels, 0);
    bool converted = SDL_AudioStreamPut(stream, slot.source.data(), static_cast<int>(slot.source.size())) == 0 &&
                     SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size())) == 0 &&
                     SDL_AudioStreamFlush(stream) == 0;
    int available = converted ? SDL_AudioStreamAvailable(stream) : 0;
    std::vector<Uint8> mixed(static_cast<size_t>(available));
    if (available > 0) converted = SDL_AudioStreamGet(stream, mixed.data(), available) == available;
    SDL_FreeAudioStream(stream);
    mixed.resize(std::min(mixed.size(), PlayFrames(slot) * static_cast<std::size_t>(FrameBytes())));
    if (!converted) return false;
    DeviceLock lock;
    slot.mixed.swap(mixed);
    return true;
}

bool ReadyToPlay(SoundSlot& slot) {
    if (!slot.converted) ConvertForDevice(slot);
    return !slot.mixed.empty();
}

// A free extra voice; the pool grows by a few when every one is sounding,
// up to a limit. Called with the device locked.
Voice* FreeExtraVoice() {
    for (Voice& voice : output.extraVoices) {
        if (voice.sound < 0) return &voice;
    }
    if (output.extraVoices.size() >= kMaxExtraVoices) return nullptr;
    output.extraVoices.resize(output.extraVoices.size() + kExtraVoiceStep);
    return &output.extraVoices[output.extraVoices.size() - kExtraVoiceStep];
}

}  // namespace

bool OpenSoundOutput() {
    if (IsOpen()) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kMixFrames;
    wanted.callback = MixBlock;
    output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &output.spec, 0);
    if (output.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    output.extraVoices.assign(kFirstExtraVoices, Voice{});
    SDL_PauseAudioDevice(output.device, 0);
    return true;
}

void CloseSoundOutput() {
    if (!IsOpen()) return;
    SDL_CloseAudioDevice(output.device);
    output = SoundOutput{};
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutputIsOpen() { return IsOpen(); }

bool CreateSound(int32_t number, const unsigned char* image, std::size_t size) {
    if (!IsOpen() || number < 0 || number >= kMaxSounds) return false;
    Silence(number);
    SoundSlot& slot = output.sounds[static_cast<size_t>(number)];
    slot = SoundSlot{};
    WavSamples samples;
    if (!ReadWavImage(image, size, samples) || samples.bytes == 0) return false;
    slot.source.assign(samples.data, samples.data + samples.bytes);
    slot.sourceChannels = samples.channels;
    slot.playRate = samples.samplesPerSecond;
    return slot.playRate > 0 && PlayFrames(slot) > 0;
}

void SetSoundRate(int32_t number, int32_t samplesPerSecond) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr || samplesPerSecond < 1000 || samplesPerSecond > 192000) return;
    Silence(number);
    slot->playRate = samplesPerSecond;
    slot->converted = false;
}

void PlaySoundRestart(int32_t number) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr || !ReadyToPlay(*slot)) return;
    DeviceLock lock;
    output.ownVoices[static_cast<size_t>(number)] = Voice{number, 0};
}

// Every extra voice still sounding: a few more voices, up to a limit; beyond
// it the new play is dropped rather than cutting another off.
void PlaySoundOverlapping(int32_t number) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr || !ReadyToPlay(*slot)) return;
    DeviceLock lock;
    if (Voice* voice = FreeExtraVoice()) *voice = Voice{number, 0};
}

int32_t SoundVoicesSounding(int32_t number) {
    if (SlotOf(number) == nullptr) return 0;
    DeviceLock lock;
    int32_t sounding = output.ownVoices[static_cast<size_t>(number)].sound == number ? 1 : 0;
    for (const Voice& voice : output.extraVoices) sounding += voice.sound == number ? 1 : 0;
    return sounding;
}

int32_t SoundExtraVoiceCount() { return IsOpen() ? static_cast<int32_t>(output.extraVoices.size()) : 0; }

int32_t SoundPlayMilliseconds(int32_t number) {
    SoundSlot* slot = SlotOf(number);
    if (slot == nullptr || output.spec.freq <= 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(PlayFrames(*slot)) * 1000 / output.spec.freq);
}

// --- the music feed ------------------------------------------------------------

bool SoundOutputFormat(int32_t& rate, int32_t& channels) {
    if (!IsOpen() || output.spec.format != AUDIO_S16SYS) return false;
    rate = output.spec.freq;
    channels = output.spec.channels;
    return true;
}

void SetMusicFeed(MusicFeed feed, void* data) {
    if (!IsOpen()) return;
    DeviceLock lock;
    output.musicFeed = feed;
    output.musicData = data;
}

// --- test control --------------------------------------------------------------

void HoldSoundOutput(bool held) {
    if (IsOpen()) SDL_PauseAudioDevice(output.device, held ? 1 : 0);
}

std::vector<int16_t> TakeSoundBlock(int32_t frames) {
    if (!IsOpen() || frames <= 0 || output.spec.format != AUDIO_S16SYS) return {};
    std::vector<int16_t> block(static_cast<size_t>(frames) * output.spec.channels);
    DeviceLock lock;
    MixBlock(nullptr, reinterpret_cast<Uint8*>(block.data()), static_cast<int>(block.size() * sizeof(int16_t)));
    return block;
}
