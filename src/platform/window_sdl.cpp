// The one window on SDL2: opening it, showing it, full screen, and whether
// the player can see it and type into it.
#include <SDL.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/test_control.h"
#include "platform/window_scale.h"

namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    int32_t windowedWidth = 0;  // the window's size outside full screen
    int32_t windowedHeight = 0;
    bool focusDriven = false;
    bool drivenFocus = true;
    bool hiddenDriven = false;
    bool drivenHidden = false;
};

WindowState windowState;

// Headless runs draw at scale 1 unless asked, whatever the dummy display says.
// In a browser the page scales the canvas itself, so the frame stays 1:1.
int32_t ScaleForPrimaryDisplay(int32_t clientWidth, int32_t clientHeight) {
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_Rect usable{};
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "emscripten") == 0) return 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return ChooseWindowScale(usable.w, usable.h, clientWidth, clientHeight);
}

}  // namespace

SDL_Window* PlatformWindow() { return windowState.window; }

bool OpenWindow(int32_t clientWidth, int32_t clientHeight, const char* caption, const WindowScaling& scaling,
                std::string& error) {
    const int32_t scale = scaling.scale > 0 ? scaling.scale : ScaleForPrimaryDisplay(clientWidth, clientHeight);
    const Uint32 flags = SDL_WINDOW_HIDDEN | (scaling.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    windowState.windowedWidth = clientWidth * scale;
    windowState.windowedHeight = clientHeight * scale;
    windowState.window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          windowState.windowedWidth, windowState.windowedHeight, flags);
    if (windowState.window == nullptr) {
        error = std::string("the window could not be opened (") + SDL_GetError() + ")";
        return false;
    }
    SDL_StartTextInput();
    return true;
}

void CloseWindow() {
    if (windowState.window != nullptr) SDL_DestroyWindow(windowState.window);
    windowState.window = nullptr;
}

void ShowWindow() {
    if (windowState.window != nullptr) SDL_ShowWindow(windowState.window);
}

void ToggleFullscreen() {
    SDL_Window* window = windowState.window;
    if (window == nullptr) return;
    const bool on = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Not every video driver gives the window its old size back by itself.
    if (on) SDL_SetWindowSize(window, windowState.windowedWidth, windowState.windowedHeight);
}

bool WindowHasFocus() {
    if (windowState.focusDriven) return windowState.drivenFocus;
    if (windowState.window == nullptr) return false;
    return (SDL_GetWindowFlags(windowState.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool WindowIsShowing() {
    if (windowState.hiddenDriven) return !windowState.drivenHidden;
    if (windowState.window == nullptr) return false;
    return (SDL_GetWindowFlags(windowState.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

// --- test control ------------------------------------------------------------

void SetTestFocus(bool focused) {
    windowState.focusDriven = true;
    windowState.drivenFocus = focused;
}

void SetTestWindowHidden(bool hidden) {
    windowState.hiddenDriven = true;
    windowState.drivenHidden = hidden;
}

void ReleaseTestWindow() {
    windowState.focusDriven = false;
    windowState.hiddenDriven = false;
}
