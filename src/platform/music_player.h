// The music player: a small software synthesizer that plays a tune image in
// our own format on the sound output, on the audio thread, by itself. The
// game shares nothing with it but the tune image, which must stay unchanged
// in memory while it plays.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets the player up on the open sound output. False when there is none; the
// player then stays unloaded and plays nothing.
bool LoadMusicPlayer();
// Stops any playing and releases the player.
void UnloadMusicPlayer();

// Plays the tune from its beginning at once; a tune already playing is
// replaced. A malformed image plays nothing.
void MusicPlayerPlay(const unsigned char* tune, std::size_t size);
// Ends playing (with a fade of a few milliseconds, so it never clicks).
void MusicPlayerStop();

// For tests: whether the player is loaded, and whether a tune plays.
bool MusicPlayerLoaded();
bool MusicPlayerPlaying();
// For tests: frames of the tune the sound output has taken since the last
// play; 0 when stopped.
int64_t MusicPlayerPosition();
