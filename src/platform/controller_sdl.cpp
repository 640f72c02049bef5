// Game controllers on SDL2, hot-plugged and any number of them. The first
// one that acts steers the game until it is unplugged; then the next one that
// acts takes over. Its d-pad and left stick become four directions, and a
// direction held on either repeats as a held arrow key does.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/test_control.h"

namespace {

// About half way: a stick at rest, or one brushed in passing, says nothing.
constexpr int32_t kStickDeadZone = 16000;
constexpr uint32_t kRepeatDelayMs = 350;
constexpr uint32_t kRepeatIntervalMs = 90;

struct ControllerState {
    std::vector<SDL_GameController*> open;
    SDL_JoystickID active = -1;  // the controller that acted first; -1 while none has
    int32_t padHeld = 0;         // the direction held on the d-pad, as an event kind; 0 for none
    int32_t stickHeld = 0;       // the direction the stick leans past its dead zone
    uint32_t nextRepeat = 0;
    std::vector<SDL_Joystick*> testJoysticks;  // virtual ones that tests plug in
};

ControllerState controllers;

SDL_JoystickID InstanceOf(SDL_GameController* controller) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

// The first controller that acts becomes the one that counts.
bool CountsAsActing(SDL_JoystickID which) {
    if (controllers.active < 0) controllers.active = which;
    return controllers.active == which;
}

void StartHolding(int32_t& held, int32_t kind, uint32_t now) {
    held = kind;
    controllers.nextRepeat = now + kRepeatDelayMs;
}

int32_t KindOfButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return kEventPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kEventPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kEventPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kEventPadRight;
        case SDL_CONTROLLER_BUTTON_A: return kEventPadA;
        case SDL_CONTROLLER_BUTTON_B: return kEventPadB;
        case SDL_CONTROLLER_BUTTON_START: return kEventPadStart;
        default: return 0;
    }
}

bool IsDirection(int32_t kind) { return kind >= kEventPadUp && kind <= kEventPadRight; }

int32_t ButtonDown(const SDL_ControllerButtonEvent& event, uint32_t now) {
    if (!CountsAsActing(event.which)) return 0;
    const int32_t kind = KindOfButton(event.button);
    if (IsDirection(kind)) StartHolding(controllers.padHeld, kind, now);
    return kind;
}

int32_t ButtonUp(const SDL_ControllerButtonEvent& event) {
    if (event.which == controllers.active && KindOfButton(event.button) == controllers.padHeld) {
        controllers.padHeld = 0;
    }
    return 0;
}

// The stick points where it leans furthest, once past its dead zone.
int32_t StickDirection(SDL_GameController* controller) {
    const int32_t x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    const int32_t y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    if (std::max(std::abs(x), std::abs(y)) < kStickDeadZone) return 0;
    if (std::abs(x) > std::abs(y)) return x < 0 ? kEventPadLeft : kEventPadRight;
    return y < 0 ? kEventPadUp : kEventPadDown;
}

// A stick that starts to lean, or swings to another direction, moves once
// at once and then repeats while it stays.
int32_t StickMoved(const SDL_ControllerAxisEvent& event, uint32_t now) {
    if (event.axis != SDL_CONTROLLER_AXIS_LEFTX && event.axis != SDL_CONTROLLER_AXIS_LEFTY) return 0;
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(event.which);
    if (controller == nullptr) return 0;
    const int32_t direction = StickDirection(controller);
    if (direction == 0) {
        if (event.which == controllers.active) controllers.stickHeld = 0;
        return 0;
    }
    if (!CountsAsActing(event.which) || direction == controllers.stickHeld) return 0;
    StartHolding(controllers.stickHeld, direction, now);
    return direction;
}

void Plugged(int32_t deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    // SDL reports a controller once per plug, but opening one twice is harmless.
    if (std::find(controllers.open.begin(), controllers.open.end(), controller) != controllers.open.end()) {
        SDL_GameControllerClose(controller);
        return;
    }
    controllers.open.push_back(controller);
}

void Unplugged(SDL_JoystickID which) {
    auto& open = controllers.open;
    const auto found =
        std::find_if(open.begin(), open.end(), [which](SDL_GameController* c) { return InstanceOf(c) == which; });
    if (found == open.end()) return;
    SDL_GameControllerClose(*found);
    open.erase(found);
    if (which != controllers.active) return;
    controllers.active = -1;
    controllers.padHeld = 0;
    controllers.stickHeld = 0;
}

int32_t DeviceIndexOf(SDL_JoystickID instance) {
    for (int32_t i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
    }
    return -1;
}

SDL_Joystick* TestJoystick(int32_t controller) {
    const auto& joysticks = controllers.testJoysticks;
    if (controller < 0 || static_cast<size_t>(controller) >= joysticks.size()) return nullptr;
    return joysticks[static_cast<size_t>(controller)];
}

}  // namespace

void InitControllers() {
    // A system without joystick support still plays with the keys and the mouse.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void CloseControllers() {
    for (size_t i = 0; i < controllers.testJoysticks.size(); ++i) DetachTestController(static_cast<int32_t>(i));
    for (SDL_GameController* controller : controllers.open) SDL_GameControllerClose(controller);
    controllers = ControllerState{};
}

bool IsControllerEvent(uint32_t type) { return type >= SDL_JOYAXISMOTION && type < SDL_FINGERDOWN; }

int32_t TranslateControllerEvent(const SDL_Event& event, uint32_t now) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: Plugged(event.cdevice.which); return 0;
        case SDL_CONTROLLERDEVICEREMOVED: Unplugged(event.cdevice.which); return 0;
        case SDL_CONTROLLERBUTTONDOWN: return ButtonDown(event.cbutton, now);
        case SDL_CONTROLLERBUTTONUP: return ButtonUp(event.cbutton);
        case SDL_CONTROLLERAXISMOTION: return StickMoved(event.caxis, now);
        default: return 0;  // the raw joystick's own events say the same again
    }
}

int32_t DueControllerRepeat(uint32_t now) {
    const int32_t held = controllers.padHeld != 0 ? controllers.padHeld : controllers.stickHeld;
    if (held == 0 || static_cast<int32_t>(now - controllers.nextRepeat) < 0) return 0;
    controllers.nextRepeat = now + kRepeatIntervalMs;
    return held;
}

bool ControllerButtonAHeld() {
    for (SDL_GameController* controller : controllers.open) {
        if (InstanceOf(controller) != controllers.active) continue;
        return SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_A) != 0;
    }
    return false;
}

// --- test control ------------------------------------------------------------

int32_t AttachTestController() {
    // SDL hears controllers only while a window of the program has the
    // keyboard focus, which a headless window never gets.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "Quorel test controller";
    const int32_t deviceIndex = SDL_JoystickAttachVirtualEx(&description);
    if (deviceIndex < 0) return -1;
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) return -1;
    controllers.testJoysticks.push_back(joystick);
    return static_cast<int32_t>(controllers.testJoysticks.size()) - 1;
}

void SetTestControllerButton(int32_t controller, int32_t button, bool pressed) {
    static constexpr SDL_GameControllerButton kButtons[] = {
        SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_X};
    SDL_Joystick* joystick = TestJoystick(controller);
    if (joystick == nullptr || button < 0 || button >= static_cast<int32_t>(std::size(kButtons))) return;
    SDL_JoystickSetVirtualButton(joystick, kButtons[button], pressed ? 1 : 0);
}

void SetTestControllerStick(int32_t controller, int32_t x, int32_t y) {
    SDL_Joystick* joystick = TestJoystick(controller);
    if (joystick == nullptr) return;
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(std::clamp(x, -32768, 32767)));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(std::clamp(y, -32768, 32767)));
}

void DetachTestController(int32_t controller) {
    SDL_Joystick* joystick = TestJoystick(controller);
    if (joystick == nullptr) return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    const int32_t deviceIndex = DeviceIndexOf(instance);
    if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
    controllers.testJoysticks[static_cast<size_t>(controller)] = nullptr;
}
