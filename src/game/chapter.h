// A game is a run of chapters; each chapter is one freshly filled board.
#pragma once

// Starts a game in the current game mode on the play screen.
void StartGame();
// The next chapter's number, caption and sizes.
void NextChapter();
