// Every game is recorded, from "start" to the end of its name entry or its
// return to the title: where it started, then its input pass by pass. The
// recording only looks on; the game plays the same with it or without it.
// The replay of a game whose name entry stored a row is kept beside
// Quorel.ini; with --record, every game is also kept in a folder of the
// player's choice.
#pragma once

#include <cstdint>
#include <string>

#include "state/replay_state.h"

// As "start" starts a game, before any of its draws.
void BeginRecording();
// Once a pass: a recording ends with the pass that reaches the title.
void FollowRecording();
// At exit, for a game still being recorded: it ends with the close.
void FinishRecording();

// The name entry has stored this row.
void NoteStoredEntry(const std::string& name, int32_t score, int32_t chapters, int32_t date);
// How the game that was just played (or replayed) ended: the row its name
// entry stored, or its score and chapters.
ReplayClaim GameOutcome();

// The challenge of the game being played or replayed, or null.
const Challenge* ActiveChallenge();
// As a chapter begins: a challenge sets the seeded source where the
// challenged game's chapter began, so its board comes out the same. A
// check that collects the chapters' boards for a challenge notes it here.
void PrepareChallengeBoard(int32_t chapter);
