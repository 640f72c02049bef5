// What follows a hit: the score counts up, the found square stays lit, the
// target picture leaves and the next chapter begins. And after the clock
// has run out, every place where the pattern occurs blinks.
#pragma once

// One pass of the solved phase; runs while the chapter is solved.
void RunSolvedPhase();
// Does something only once the game is over.
void ShowAllMatches();
