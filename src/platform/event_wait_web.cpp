// Waiting for the next SDL event in a browser. A page that blocks freezes:
// nothing is drawn, no input arrives. So the wait hands control back to the
// browser (the program is built with Asyncify, which lets a call stack pause
// and resume) until SDL queues an event or the time is up. The main loop and
// the pause keep their plain blocking loops and their pace, and nothing spins
// while the page is idle.
#include <SDL.h>
#include <emscripten.h>

#include "platform/platform_internal.h"

namespace {

// Resolves when the time is up or when WakeEventWait runs, whichever comes
// first.
EM_ASYNC_JS(void, SleepUntilWoken, (int32_t timeoutMs), {
    await new Promise(resolve => {
        const timer = setTimeout(() => Module.wakeEventWait(), timeoutMs);
        Module.wakeEventWait = () => {
            clearTimeout(timer);
            Module.wakeEventWait = null;
            resolve();
        };
    });
});

EM_JS(void, WakeEventWait, (), {
    if (Module.wakeEventWait) Module.wakeEventWait();
});


// SDL queues browser input from the page's own event handlers, which run
// while the game waits; each queued event ends the wait at once.
int WakeOnEvent(void*, SDL_Event*) {
    WakeEventWait();
    return 0;
}

bool TakeQueuedEvent(SDL_Event& event) {
    SDL_PumpEvents();
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

// The page counts the waits, and hears when the first frame has been handed
// to the browser (at the second wait): the moment the player first sees the
// title.
EM_JS(void, CountWaitInPage, (), {
    Module.eventWaits = (Module.eventWaits || 0) + 1;
    if (Module.eventWaits === 2 && Module.onFirstFrame) Module.onFirstFrame();
});

}  // namespace

void CountEventWait() {
    FollowPageCanvas();
    CountWaitInPage();
}

bool NextSdlEvent(SDL_Event& event, int32_t timeoutMs) {
    static bool watching = false;
    if (!watching) SDL_AddEventWatch(WakeOnEvent, nullptr);
    watching = true;
    if (TakeQueuedEvent(event)) return true;
    if (timeoutMs <= 0) return false;
    SleepUntilWoken(timeoutMs);
    return TakeQueuedEvent(event);
}
