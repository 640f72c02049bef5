// Start-up of SDL as a whole and the event path: SDL's events become the
// game's event kinds and typed characters, and the cursor its frame point.
// The window itself is in window_sdl.cpp, the clock and the other services
// in services_sdl.cpp, what tests drive in test_drivers_sdl.cpp.
#include <SDL.h>

#include <cstring>
#include <deque>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

struct EventState {
    bool initialised = false;
    std::deque<int32_t> pendingCodes;  // characters still to deliver, one per event
    int32_t lastCharCode = 0;
};

EventState events;

// Keys that a desktop reports as characters although they print nothing.
int32_t ControlCharacterOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_ESCAPE: return 27;
        default: return -1;
    }
}

// Departure: ascii-only-characters. Beyond 7-bit ASCII a character arrives as 0.
// Splits typed text into one character event each. Anything beyond 7-bit
// ASCII arrives as code 0: it still counts as a typed character (it ends the
// pause) but can never be mistaken for a letter or a shortcut.
void QueueTypedText(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; bytes[i] != 0;) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            events.pendingCodes.push_back(lead);
            i += 1;
            continue;
        }
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        events.pendingCodes.push_back(0);
        for (size_t k = 0; k < length && bytes[i] != 0; ++k) ++i;
    }
}

// The arrows and Space steer the game's pointer. A held arrow repeats; a
// held Space clicks once, as a held mouse button does.
int32_t PointerKindOf(const SDL_KeyboardEvent& event) {
    switch (event.keysym.sym) {
        case SDLK_UP: return kEventArrowUp;
        case SDLK_DOWN: return kEventArrowDown;
        case SDLK_LEFT: return kEventArrowLeft;
        case SDLK_RIGHT: return kEventArrowRight;
        case SDLK_SPACE: return event.repeat == 0 ? kEventSpace : kEventKeyDown;
        default: return 0;
    }
}

// F11 is taken as a key, never as a typed character, so it cannot clash with
// a shortcut or reach the name entry; a held key does not flicker.
int32_t TranslateKeyDown(const SDL_KeyboardEvent& event) {
    if (event.keysym.sym == SDLK_F11) {
        if (event.repeat == 0) ToggleFullscreen();
        return kEventKeyDown;
    }
    if (const int32_t kind = PointerKindOf(event); kind != 0) return kind;
    int32_t code = ControlCharacterOf(event.keysym.sym);
    if (code < 0) return kEventKeyDown;
    events.pendingCodes.push_back(code);
    return 0;
}

// A window shown again, uncovered or resized may have lost its picture.
int32_t TranslateWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: return kEventClose;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: RedrawWholeFrame(); return kEventOther;
        default: return kEventOther;
    }
}

// Turns one SDL event into the game's event kinds. Typed characters are
// queued, so the caller takes the kind from the queue when it returns 0; a
// 0 with nothing queued means the event says nothing to the game.
int32_t TranslateEvent(const SDL_Event& event) {
    if (IsControllerEvent(event.type)) return TranslateControllerEvent(event, WallTickCount());
    switch (event.type) {
        case SDL_QUIT: return kEventClose;
        case SDL_WINDOWEVENT: return TranslateWindowEvent(event.window);
        case SDL_TEXTINPUT: QueueTypedText(event.text.text); return 0;
        case SDL_KEYDOWN: return TranslateKeyDown(event.key);
        case SDL_KEYUP: return kEventKeyUp;
        case SDL_MOUSEMOTION: return kEventMouseMove;
        case SDL_MOUSEBUTTONDOWN: return event.button.button == SDL_BUTTON_LEFT ? kEventLeftButton : kEventRightButton;
        case SDL_MOUSEBUTTONUP:
            return event.button.button == SDL_BUTTON_LEFT ? kEventLeftButtonUp : kEventRightButtonUp;
        case SDL_MOUSEWHEEL: return kEventWheel;
        default: return kEventOther;
    }
}

// Departure: no-display-exit. Say so and stop instead of running invisibly.
bool IsInvisibleVideoDriver(const char* name) {
    return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

int32_t TakePendingCharacter() {
    events.lastCharCode = events.pendingCodes.front();
    events.pendingCodes.pop_front();
    return kEventChar;
}

}  // namespace

bool PlatformInit(bool headless, std::string& error) {
    SetServicesHeadless(headless);
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display is available (") + SDL_GetError() + ")";
        return false;
    }
    events.initialised = true;
    TakePassTick();
    InitControllers();
    // Without a display SDL falls back to drivers that draw nowhere; a player
    // would see nothing, so say so instead of running invisibly.
    if (!headless && IsInvisibleVideoDriver(SDL_GetCurrentVideoDriver())) {
        error = "no display is available (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        PlatformShutdown();
        return false;
    }
    return true;
}

// Nothing of SDL is needed to compute: pictures are the game's own, and
// the clock and the date are told.
void PlatformInitWithoutDevices() {
    SetServicesHeadless(true);
    TakePassTick();
}

void PlatformShutdown() {
    ShutdownGraphics();
    CloseWindow();
    CloseControllers();
    events.pendingCodes.clear();
    if (events.initialised) SDL_Quit();
    events.initialised = false;
}

namespace {

// Events queued come first, then a held controller direction's repeat; only
// then does the wait begin. Events that say nothing to the game (a
// controller plugged in, a stick within its dead zone) are passed over.
int32_t NextEventKind(int32_t timeoutMs) {
    if (!events.pendingCodes.empty()) return TakePendingCharacter();
    // Under a driven clock a wait takes driven time only, so scripted passes
    // and nested loops run at full speed.
    if (ClockIsDriven()) timeoutMs = 0;
    SDL_Event event;
    for (;;) {
        if (!NextSdlEvent(event, 0)) {
            if (const int32_t repeat = DueControllerRepeat(WallTickCount()); repeat != 0) return repeat;
            if (timeoutMs == 0 || !NextSdlEvent(event, timeoutMs)) return DueControllerRepeat(WallTickCount());
        }
        const int32_t kind = TranslateEvent(event);
        if (kind != 0) return kind;
        if (!events.pendingCodes.empty()) return TakePendingCharacter();
        timeoutMs = 0;
    }
}

}  // namespace

// The pass that follows the wait sees the clock as it was when the wait
// returned.
int32_t WaitForEvent(int32_t timeoutMs) {
    CountEventWait();
    DeliverDueTestInput();
    const int32_t kind = NextEventKind(timeoutMs);
    TakePassTick();
    return kind;
}

bool FastForwardHeld() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return (keys != nullptr && keys[SDL_SCANCODE_SPACE] != 0) || ControllerButtonAHeld();
}

int32_t LastCharCode() { return events.lastCharCode; }

namespace {

bool CursorInWindow(int32_t& windowX, int32_t& windowY) {
    if (DrivenCursor(windowX, windowY) == DrivenCursorKind::WindowPixels) return true;
    if (PlatformWindow() == nullptr || SDL_GetMouseFocus() != PlatformWindow()) return false;
    SDL_GetMouseState(&windowX, &windowY);
    return true;
}

}  // namespace

// The window shows the frame scaled and maybe bordered; the game sees the
// cursor in frame coordinates, so its hit boxes never change.
void CursorPosition(int32_t& x, int32_t& y) {
    if (DrivenCursor(x, y) == DrivenCursorKind::FramePoint) return;
    int32_t windowX = 0;
    int32_t windowY = 0;
    if (!CursorInWindow(windowX, windowY) || !WindowPointToFrame(windowX, windowY, x, y)) {
        x = -1;
        y = -1;
    }
}

void ClearPendingCharacters() { events.pendingCodes.clear(); }
