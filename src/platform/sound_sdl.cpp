#include "platform/sound.h"

bool OpenSoundOutput() { return false; }
void CloseSoundOutput() {}
