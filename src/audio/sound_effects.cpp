#include "audio/sound_effects.h"

#include "audio/audio_assets.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kSoundCount = 4;
// The game-over sound is played an octave up, at twice its recorded rate.
constexpr int32_t kGameOverRate = 32000;

// A replay checked unseen is also unheard.
bool MayPlay() {
    return game.optionSoundFx != 0 && game.flow.fadePulse.running == 0 && WindowHasFocus() &&
           game.replay.mode != ReplayMode::Checking;
}

}  // namespace

void LoadSounds() {
    for (int32_t number = 0; number < kSoundCount; ++number) {
        AssetBytes image = SoundImage(number);
        CreateSound(number, image.data(), image.size());
    }
    SetSoundRate(kSoundGameOver, kGameOverRate);
}

void PlaySoundEffect(int32_t sound, int32_t voiceMode) {
    if (sound < 0 || sound >= kSoundCount || !MayPlay()) return;
    if (voiceMode == kVoiceOverlap) {
        PlaySoundOverlapping(sound);
    } else {
        PlaySoundRestart(sound);
    }
}
