// Sound output for in-memory WAV images. Every sound has one voice of its
// own (restart play) and may sound on extra voices besides (overlapping
// play). Without a sound device every operation quietly does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kMaxSounds = 8;

// Opens the output at the mixing rate the music player renders at. Returns
// false when there is no usable device; the game then runs silent.
bool OpenSoundOutput();
// Frees every sound and closes the device. Safe to call when it never opened.
void CloseSoundOutput();
bool SoundOutputIsOpen();

// Creates sound `number` (0..kMaxSounds-1) from a RIFF/WAVE image holding
// 16-bit PCM, mono or stereo. The image is copied. Returns false, leaving no
// sound under that number, when the image is not such a WAV or there is no
// output.
bool CreateSound(int32_t number, const unsigned char* image, std::size_t size);
// Plays every later voice of the sound as if its samples had been recorded
// at this rate, so twice the image's own rate sounds an octave higher and
// lasts half as long.
void SetSoundRate(int32_t number, int32_t samplesPerSecond);

// Stops the sound's own voice, rewinds it and plays it once from the start.
void PlaySoundRestart(int32_t number);
// Starts the sound once more on an extra voice, leaving earlier ones sounding.
void PlaySoundOverlapping(int32_t number);

// Plain queries, for tests and tools.
int32_t SoundVoicesSounding(int32_t number);
// How many extra voices exist in all, sounding or idle.
int32_t SoundExtraVoiceCount();
// How long one play of the sound lasts at its current rate, in ms; 0 if none.
int32_t SoundPlayMilliseconds(int32_t number);
