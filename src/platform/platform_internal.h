// Shared between the platform's own source files only; the game never
// includes this.
#pragma once

#include <SDL.h>

// The window (window_sdl.cpp); null until it is opened.
SDL_Window* PlatformWindow();
void CloseWindow();
void ToggleFullscreen();
void ReleaseTestWindow();

// The next SDL event, waiting at most timeoutMs for one (event_wait_*.cpp:
// the desktop blocks, the browser hands control back to the page meanwhile).
bool NextSdlEvent(SDL_Event& event, int32_t timeoutMs);
// Called once at the start of every WaitForEvent, that is once a pass (and
// once a frame of the pause): the page counts them, and so learns when the
// first frame has been shown.
void CountEventWait();
// In a browser, at the start of every event wait: the window takes the
// canvas size the page asks for (page_web.cpp).
void FollowPageCanvas();
// Characters typed but not yet handed to the game are dropped (events_sdl.cpp).
void ClearPendingCharacters();

// The services (services_sdl.cpp): headless runs open no browser; under a
// driven clock an event wait takes no real time. TakePassTick reads the
// clock for the pass that follows an event wait. The local date as the
// system's C library reads it (local_date_*.cpp), as LocalDateStamp counts.
void SetServicesHeadless(bool headless);
bool ClockIsDriven();
void TakePassTick();
int32_t SystemDateStamp();

// What tests drive (test_drivers_sdl.cpp). A driven cursor is given either
// as a point of the frame or as a point of the window, which then goes
// through the same mapping as a real cursor.
enum class DrivenCursorKind { None, FramePoint, WindowPixels };
DrivenCursorKind DrivenCursor(int32_t& x, int32_t& y);
// At the start of each event wait: the driven clock moves on as a real wait
// would, and scheduled input whose time has come joins the event queue.
void DeliverDueTestInput();

// The drawing surface (surface_sdl.cpp).
void ShutdownGraphics();
// A point of the window in frame (client) coordinates; false on the borders
// around a scaled frame or outside the window.
bool WindowPointToFrame(int32_t windowX, int32_t windowY, int32_t& frameX, int32_t& frameY);
// The window lost its picture or changed its size: the next pass draws and
// presents its frame even when it repeats the last one (back_buffer.cpp).
void RedrawWholeFrame();

// Game controllers (controller_sdl.cpp). TranslateControllerEvent gives the
// game's event kind for one SDL joystick or controller event, or 0 when the
// game has nothing to hear from it; DueControllerRepeat gives a held
// direction once more when its repeat is due, else 0. Both are told the
// time, so a held direction repeats on whatever clock the caller keeps.
void InitControllers();
void CloseControllers();
bool IsControllerEvent(uint32_t type);
int32_t TranslateControllerEvent(const SDL_Event& event, uint32_t now);
int32_t DueControllerRepeat(uint32_t now);
// Whether the controller that counts holds its A button down now.
bool ControllerButtonAHeld();
