// The sounds and the tune that are compiled into the program.
#pragma once

#include "embedded_assets.h"

// The WAV image of sound 0..3 (success, hover, error, game over).
AssetBytes SoundImage(int number);
AssetBytes TuneImage();
