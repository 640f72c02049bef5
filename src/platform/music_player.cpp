// Feeds the synthesizer to the sound output as its music. The output calls
// the feed on its audio thread with the device locked, and setting the feed
// takes the same lock, so taking the feed away is the moment the main thread
// owns the synthesizer again: play resets it only then. Stop only raises a
// flag that the audio thread reads.

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/music_player.h"
#include "media/synth/synth.h"
#include "platform/sound_feed.h"

namespace {

constexpr std::size_t kScratchFrames = 512;
constexpr float kStopFadeSeconds = 0.008f;

struct MusicPlayer {
    Synth synth;
    int channels = 2;
    bool playing = false;  // main thread's view
    std::atomic<bool> stopping{false};
    std::atomic<int64_t> position{0};
    float stopGain = 1.0f;  // audio thread only
    float stopStep = 0.0f;
    float scratch[kScratchFrames * 2] = {};
};

std::unique_ptr<MusicPlayer> player;

int16_t ToSample(float value) {
    float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
}

// Writes the rendered frames, fading them out once a stop has been asked for.
void WriteFrames(MusicPlayer& music, int16_t* out, std::size_t frames) {
    bool stopping = music.stopping.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < frames; ++i) {
        if (stopping) music.stopGain = std::max(0.0f, music.stopGain - music.stopStep);
        float left = music.scratch[2 * i] * music.stopGain;
        float right = music.scratch[2 * i + 1] * music.stopGain;
        if (music.channels == 2) {
            out[2 * i] = ToSample(left);
            out[2 * i + 1] = ToSample(right);
        } else {
            out[i] = ToSample(0.5f * (left + right));
        }
    }
}

void Feed(void* data, uint8_t* stream, int length) {
    auto& music = *static_cast<MusicPlayer*>(data);
    auto* out = reinterpret_cast<int16_t*>(stream);
    auto frames = static_cast<std::size_t>(length) / (sizeof(int16_t) * static_cast<std::size_t>(music.channels));
    if (music.stopping.load(std::memory_order_acquire) && music.stopGain <= 0.0f) return;  // already silence
    while (frames > 0) {
        std::size_t take = std::min(frames, kScratchFrames);
        SynthRender(music.synth, music.scratch, take);
        WriteFrames(music, out, take);
        if (!music.stopping.load(std::memory_order_relaxed)) {
            music.position.fetch_add(static_cast<int64_t>(take), std::memory_order_relaxed);
        }
        out += take * static_cast<std::size_t>(music.channels);
        frames -= take;
    }
}

}  // namespace

bool LoadMusicPlayer() {
    if (player != nullptr) return true;
    int32_t frequency = 0;
    int32_t channels = 0;
    if (!SoundOutputFormat(frequency, channels) || (channels != 1 && channels != 2)) return false;
    player = std::make_unique<MusicPlayer>();
    player->channels = channels;
    SynthOpen(player->synth, frequency);
    player->stopStep = 1.0f / (kStopFadeSeconds * static_cast<float>(player->synth.sampleRate));
    return true;
}

void UnloadMusicPlayer() {
    if (player == nullptr) return;
    SetMusicFeed(nullptr, nullptr);
    player.reset();
}

void MusicPlayerPlay(const unsigned char* tune, std::size_t size) {
    if (player == nullptr) return;
    SetMusicFeed(nullptr, nullptr);  // from here on the audio thread leaves the synthesizer alone
    player->playing = SynthStart(player->synth, tune, size);
    player->stopping.store(false);
    player->stopGain = 1.0f;
    player->position.store(0);
    if (player->playing) SetMusicFeed(Feed, player.get());
}

// Departure: own-tune-format. Our own tune format; stopping fades out.
void MusicPlayerStop() {
    if (player == nullptr || !player->playing) return;
    player->playing = false;
    player->stopping.store(true, std::memory_order_release);
}

bool MusicPlayerLoaded() { return player != nullptr; }
bool MusicPlayerPlaying() { return player != nullptr && player->playing; }

int64_t MusicPlayerPosition() {
    return player != nullptr && player->playing ? player->position.load(std::memory_order_relaxed) : 0;
}
