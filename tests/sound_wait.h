// Waiting for sound effects to end on SDL's dummy device, which plays them in
// real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/sound.h"

// Polls until the sound has no voice left, for at most a few seconds.
inline bool WaitUntilSilent(int32_t sound) {
    for (int i = 0; i < 300 && SoundVoicesSounding(sound) > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return SoundVoicesSounding(sound) == 0;
}
