// Sound output for in-memory WAV images.
#pragma once

bool OpenSoundOutput();
void CloseSoundOutput();
