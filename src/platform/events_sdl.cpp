// Start-up of SDL as a whole, events, clock, chance and desktop services on
// SDL2. The window itself is in window_sdl.cpp.
#include <SDL.h>

#include <cstring>
#include <ctime>
#include <deque>
#include <iterator>
#include <random>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/test_control.h"

namespace {

// A typed character (or, with code -1, a close request, and with a
// controller, a press or release of its button) that a test wants delivered
// once the driven clock reaches a tick.
struct ScheduledInput {
    uint32_t tick = 0;
    int32_t code = 0;
    int32_t controller = -1;
    bool pressed = false;
};

struct PlatformState {
    bool initialised = false;
    bool headless = false;
    std::deque<int32_t> pendingCodes;  // characters still to deliver, one per event
    int32_t lastCharCode = 0;

    bool clockDriven = false;
    uint32_t drivenTick = 0;
    bool dateDriven = false;
    int32_t drivenDate = 0;
    bool cursorDriven = false;
    int32_t drivenCursorX = -1;
    int32_t drivenCursorY = -1;
    bool windowCursorDriven = false;
    std::mt19937 random{std::random_device{}()};
    std::string lastWebAddress;
    uint32_t waitAdvance = 0;  // driven ms that each event wait takes
    std::vector<ScheduledInput> scheduled;
};

PlatformState platform;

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

// Splits typed text into one character event each. Anything beyond 7-bit
// ASCII arrives as code 0: it still counts as a typed character (it ends the
// pause) but can never be mistaken for a letter or a shortcut.
void QueueTypedText(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; bytes[i] != 0;) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            platform.pendingCodes.push_back(lead);
            i += 1;
            continue;
        }
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        platform.pendingCodes.push_back(0);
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
    platform.pendingCodes.push_back(code);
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
    if (IsControllerEvent(event.type)) return TranslateControllerEvent(event);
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

bool IsInvisibleVideoDriver(const char* name) {
    return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

// The driven clock moves on as a real wait would, and scheduled input whose
// time has come joins the event queue.
void DeliverScheduledInput() {
    if (platform.clockDriven) platform.drivenTick += platform.waitAdvance;
    auto& scheduled = platform.scheduled;
    while (!scheduled.empty() && static_cast<int32_t>(platform.drivenTick - scheduled.front().tick) >= 0) {
        const ScheduledInput& input = scheduled.front();
        if (input.controller >= 0) {
            SetTestControllerButton(input.controller, input.code, input.pressed);
        } else if (input.code < 0) {
            PushTestCloseRequest();
        } else {
            PushTestCharacter(input.code);
        }
        scheduled.erase(scheduled.begin());
    }
}

int32_t TakePendingCharacter() {
    platform.lastCharCode = platform.pendingCodes.front();
    platform.pendingCodes.pop_front();
    return kEventChar;
}

}  // namespace

bool PlatformInit(bool headless, std::string& error) {
    platform.headless = headless;
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display is available (") + SDL_GetError() + ")";
        return false;
    }
    platform.initialised = true;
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

void PlatformShutdown() {
    ShutdownGraphics();
    CloseWindow();
    CloseControllers();
    platform.pendingCodes.clear();
    if (platform.initialised) SDL_Quit();
    platform.initialised = false;
}

// Events queued come first, then a held controller direction's repeat; only
// then does the wait begin. Events that say nothing to the game (a
// controller plugged in, a stick within its dead zone) are passed over.
int32_t WaitForEvent(int32_t timeoutMs) {
    CountEventWait();
    DeliverScheduledInput();
    if (!platform.pendingCodes.empty()) return TakePendingCharacter();
    // Under a driven clock a wait takes driven time only, so scripted passes
    // and nested loops run at full speed.
    if (platform.clockDriven) timeoutMs = 0;
    SDL_Event event;
    for (;;) {
        if (!NextSdlEvent(event, 0)) {
            if (const int32_t repeat = DueControllerRepeat(); repeat != 0) return repeat;
            if (timeoutMs == 0 || !NextSdlEvent(event, timeoutMs)) return DueControllerRepeat();
        }
        const int32_t kind = TranslateEvent(event);
        if (kind != 0) return kind;
        if (!platform.pendingCodes.empty()) return TakePendingCharacter();
        timeoutMs = 0;
    }
}

int32_t LastCharCode() { return platform.lastCharCode; }

namespace {

bool CursorInWindow(int32_t& windowX, int32_t& windowY) {
    if (platform.windowCursorDriven) {
        windowX = platform.drivenCursorX;
        windowY = platform.drivenCursorY;
        return true;
    }
    if (PlatformWindow() == nullptr || SDL_GetMouseFocus() != PlatformWindow()) return false;
    SDL_GetMouseState(&windowX, &windowY);
    return true;
}

}  // namespace

// The window shows the frame scaled and maybe bordered; the game sees the
// cursor in frame coordinates, so its hit boxes never change.
void CursorPosition(int32_t& x, int32_t& y) {
    if (platform.cursorDriven && !platform.windowCursorDriven) {
        x = platform.drivenCursorX;
        y = platform.drivenCursorY;
        return;
    }
    int32_t windowX = 0;
    int32_t windowY = 0;
    if (!CursorInWindow(windowX, windowY) || !WindowPointToFrame(windowX, windowY, x, y)) {
        x = -1;
        y = -1;
    }
}

uint32_t TickCount() { return platform.clockDriven ? platform.drivenTick : SDL_GetTicks(); }

int32_t RandomInt(int32_t n) {
    if (n <= 0) return 0;
    uint64_t draw = platform.random();
    return static_cast<int32_t>((draw * (static_cast<uint64_t>(n) + 1)) >> 32);
}

int32_t LocalDateStamp() {
    if (platform.dateDriven) return platform.drivenDate;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int32_t>(timegm(&local));
}

void SleepZero() { SDL_Delay(0); }

void OpenWebAddress(const char* url) {
    platform.lastWebAddress = url;
    if (!platform.headless) SDL_OpenURL(url);
}

std::string ProgramFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    std::string folder(base);
    SDL_free(base);
    return folder;
}

uintptr_t LoadSystemLibrary(const char* name) { return reinterpret_cast<uintptr_t>(SDL_LoadObject(name)); }

void* FindLibraryEntry(uintptr_t library, const char* entryName) {
    if (library == 0) return nullptr;
    return SDL_LoadFunction(reinterpret_cast<void*>(library), entryName);
}

void FreeSystemLibrary(uintptr_t library) {
    if (library != 0) SDL_UnloadObject(reinterpret_cast<void*>(library));
}

// --- test control ------------------------------------------------------------

void SetTestClock(uint32_t tick) {
    platform.clockDriven = true;
    platform.drivenTick = tick;
}

void AdvanceTestClock(uint32_t milliseconds) {
    if (!platform.clockDriven) SetTestClock(SDL_GetTicks());
    platform.drivenTick += milliseconds;
}

void ReleaseTestClock() { platform.clockDriven = false; }

void SetTestDate(int32_t dateStamp) {
    platform.dateDriven = true;
    platform.drivenDate = dateStamp;
}

void ReleaseTestDate() { platform.dateDriven = false; }

void SeedRandom(uint32_t seed) { platform.random.seed(seed); }

void SetTestCursor(int32_t x, int32_t y) {
    platform.cursorDriven = true;
    platform.windowCursorDriven = false;
    platform.drivenCursorX = x;
    platform.drivenCursorY = y;
}

void SetTestWindowCursor(int32_t windowX, int32_t windowY) {
    SetTestCursor(windowX, windowY);
    platform.windowCursorDriven = true;
}

void ReleaseTestInput() {
    platform.cursorDriven = false;
    platform.windowCursorDriven = false;
    ReleaseTestWindow();
    platform.waitAdvance = 0;
    platform.scheduled.clear();
    DiscardPendingEvents();
}

void DriveTestRun(uint32_t tick, int32_t dateStamp, uint32_t seed) {
    SetTestClock(tick);
    SetTestDate(dateStamp);
    SeedRandom(seed);
    SetTestCursor(-1, -1);
    SetTestFocus(true);
    CaptureFrames(true);
}

void ReleaseTestRun() {
    ReleaseTestInput();
    ReleaseTestClock();
    ReleaseTestDate();
    CaptureFrames(false);
}

void DiscardPendingEvents() {
    platform.pendingCodes.clear();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

namespace {
void PushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
}
}  // namespace

void PushTestText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    SDL_PushEvent(&event);
}

void PushTestCharacter(int32_t asciiCode) {
    switch (asciiCode) {
        case 8: PushKey(SDLK_BACKSPACE); return;
        case 9: PushKey(SDLK_TAB); return;
        case 13: PushKey(SDLK_RETURN); return;
        case 27: PushKey(SDLK_ESCAPE); return;
        default: break;
    }
    char text[2] = {static_cast<char>(asciiCode), 0};
    PushTestText(text);
}

void PushTestFullscreenKey() { PushKey(SDLK_F11); }

void PushTestKey(int32_t key, bool repeat) {
    static constexpr SDL_Keycode kKeys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE};
    if (key < 0 || key >= static_cast<int32_t>(std::size(kKeys))) return;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = kKeys[key];
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&event);
    // A desktop follows Space with the space it types.
    if (key == kTestKeySpace) PushTestText(" ");
}

void PushTestLeftClick() {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    SDL_PushEvent(&event);
}

void PushTestCloseRequest() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void PushTestMouseMotion() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&event);
}

void SetTestWaitAdvance(uint32_t milliseconds) { platform.waitAdvance = milliseconds; }

void ScheduleTestCharacter(uint32_t tick, int32_t asciiCode) { platform.scheduled.push_back({tick, asciiCode}); }

void ScheduleTestCloseRequest(uint32_t tick) { platform.scheduled.push_back({tick, -1}); }

void ScheduleTestControllerButton(uint32_t tick, int32_t controller, int32_t button, bool pressed) {
    platform.scheduled.push_back({tick, button, controller, pressed});
}

const std::string& LastOpenedWebAddress() { return platform.lastWebAddress; }
