#include "screens/score_screen.h"

void ScoreScreen() {}
void NameEntryScreen() {}
