// The sounds and the tune that are compiled into the program.
#pragma once

#include <cstddef>

extern const unsigned char asset_sound0_wav[];
extern const std::size_t asset_sound0_wav_size;
extern const unsigned char asset_sound1_wav[];
extern const std::size_t asset_sound1_wav_size;
extern const unsigned char asset_sound2_wav[];
extern const std::size_t asset_sound2_wav_size;
extern const unsigned char asset_sound3_wav[];
extern const std::size_t asset_sound3_wav_size;
extern const unsigned char asset_tune_qtune[];
extern const std::size_t asset_tune_qtune_size;

struct AssetBytes {
    const unsigned char* bytes;
    std::size_t size;
};

// The WAV image of sound 0..3 (success, hover, error, game over).
AssetBytes SoundImage(int number);
AssetBytes TuneImage();
