// Waiting for the next SDL event on the desktop, where a blocked thread
// costs nothing.
#include <SDL.h>

#include "platform/platform_internal.h"

// Without a wait the queue is read directly: polling would stop at the
// marker SDL leaves at the end of each poll, one pass early.
bool NextSdlEvent(SDL_Event& event, int32_t timeoutMs) {
    if (timeoutMs > 0) return SDL_WaitEventTimeout(&event, timeoutMs) != 0;
    SDL_PumpEvents();
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void CountEventWait() {}
