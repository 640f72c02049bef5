#include "audio/sound_effects.h"

void LoadSounds() {}
void PlaySoundEffect(int32_t, int32_t) {}
