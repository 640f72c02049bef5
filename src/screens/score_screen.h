// The score table of the current game mode, ten rows a page, with the last
// game's score and the status line that starts the online exchange.
#pragma once

void ScoreScreen();
