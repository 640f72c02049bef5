// Shared between the platform's own source files only; the game never
// includes this.
#pragma once

#include <SDL.h>

SDL_Window* PlatformWindow();
bool PlatformHeadless();
void ShutdownGraphics();
