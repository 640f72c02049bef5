// The four sound effects and the one gate every screen plays them through.
#pragma once

#include <cstdint>

enum : int32_t { kSoundSuccess = 0, kSoundHover = 1, kSoundError = 2, kSoundGameOver = 3 };
enum : int32_t { kVoiceRestart = 0, kVoiceOverlap = 2 };

void LoadSounds();
void PlaySoundEffect(int32_t sound, int32_t voiceMode);
