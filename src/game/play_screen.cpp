/*
 * Defines PlayScreen with an empty body.
 */
#include "game/play_screen.h"

void PlayScreen() {}
