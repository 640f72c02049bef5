// The score table, and the name entry for a new top score.
#pragma once

void ScoreScreen();
void NameEntryScreen();
