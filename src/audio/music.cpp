#include "audio/music.h"

void SwitchMusic() {}
void KeepMusicPlaying() {}
void ShutdownMusic() {}
