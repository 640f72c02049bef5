/*
 * Looks up the sound and tune images compiled into the program, each as its bytes and their size.
 */
#include "audio/audio_assets.h"

AssetBytes SoundImage(int number) {
    switch (number) {
        case 0: return {asset_sound0_wav, asset_sound0_wav_size};
        case 1: return {asset_sound1_wav, asset_sound1_wav_size};
        case 2: return {asset_sound2_wav, asset_sound2_wav_size};
        case 3: return {asset_sound3_wav, asset_sound3_wav_size};
        // Any number outside 0..3 gets a default-constructed AssetBytes.
        default: return {};
    }
}

AssetBytes TuneImage() { return {asset_tune_qtune, asset_tune_qtune_size}; }
