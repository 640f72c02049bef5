// The sound output's hook for the music player, which renders its own
// samples: the feed writes each block the device asks for, on the device's
// thread, before the sound effects are mixed over it.
#pragma once

#include <cstdint>

using MusicFeed = void (*)(void* data, uint8_t* block, int bytes);

// The output's rate and channel count; false when there is no output or it
// does not take signed 16-bit samples in the machine's byte order.
bool SoundOutputFormat(int32_t& rate, int32_t& channels);
// Sets the feed (null for none). Once it returns, the device's thread no
// longer runs the feed that was set before.
void SetMusicFeed(MusicFeed feed, void* data);
