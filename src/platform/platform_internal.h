// Shared between the platform's own source files only; the game never
// includes this.
#pragma once

#include <SDL.h>

SDL_Window* PlatformWindow();
bool PlatformHeadless();
void ShutdownGraphics();
// A point of the window in frame (client) coordinates; false on the borders
// around a scaled frame or outside the window.
bool WindowPointToFrame(int32_t windowX, int32_t windowY, int32_t& frameX, int32_t& frameY);
