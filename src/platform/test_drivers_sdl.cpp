// What tests, benchmarks and tools drive in place of a player and a desktop:
// the cursor, input scheduled on the driven clock, window events pushed as a
// desktop would deliver them. The game itself never calls these.
#include <SDL.h>

#include <iterator>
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

struct TestDrivers {
    bool cursorDriven = false;
    bool windowCursorDriven = false;
    int32_t drivenCursorX = -1;
    int32_t drivenCursorY = -1;
    uint32_t waitAdvance = 0;  // driven ms that each event wait takes
    std::vector<ScheduledInput> scheduled;
};

TestDrivers drivers;

}  // namespace

DrivenCursorKind DrivenCursor(int32_t& x, int32_t& y) {
    if (!drivers.cursorDriven) return DrivenCursorKind::None;
    x = drivers.drivenCursorX;
    y = drivers.drivenCursorY;
    return drivers.windowCursorDriven ? DrivenCursorKind::WindowPixels : DrivenCursorKind::FramePoint;
}

// The driven clock moves on as a real wait would, and scheduled input whose
// time has come joins the event queue.
void DeliverDueTestInput() {
    if (ClockIsDriven()) AdvanceTestClock(drivers.waitAdvance);
    auto& scheduled = drivers.scheduled;
    while (!scheduled.empty() && static_cast<int32_t>(TickCount() - scheduled.front().tick) >= 0) {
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

void SetTestCursor(int32_t x, int32_t y) {
    drivers.cursorDriven = true;
    drivers.windowCursorDriven = false;
    drivers.drivenCursorX = x;
    drivers.drivenCursorY = y;
}

void SetTestWindowCursor(int32_t windowX, int32_t windowY) {
    SetTestCursor(windowX, windowY);
    drivers.windowCursorDriven = true;
}

void ReleaseTestInput() {
    drivers.cursorDriven = false;
    drivers.windowCursorDriven = false;
    ReleaseTestWindow();
    drivers.waitAdvance = 0;
    drivers.scheduled.clear();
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
    ClearPendingCharacters();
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

void SetTestWaitAdvance(uint32_t milliseconds) { drivers.waitAdvance = milliseconds; }

void ScheduleTestCharacter(uint32_t tick, int32_t asciiCode) { drivers.scheduled.push_back({tick, asciiCode}); }

void ScheduleTestCloseRequest(uint32_t tick) { drivers.scheduled.push_back({tick, -1}); }

void ScheduleTestControllerButton(uint32_t tick, int32_t controller, int32_t button, bool pressed) {
    drivers.scheduled.push_back({tick, button, controller, pressed});
}
