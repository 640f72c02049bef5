// Hooks that let tests, benchmarks and tools drive the platform: a settable
// clock and date, a seeded random source, a scripted cursor, focus and event
// queue, and read-back of the presented frame. The game itself never calls
// these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Once set, TickCount returns this value until it is set or advanced again,
// and waiting for an event no longer takes real time.
void SetTestClock(uint32_t tick);
void AdvanceTestClock(uint32_t milliseconds);
void ReleaseTestClock();

void SetTestDate(int32_t dateStamp);
void ReleaseTestDate();

void SeedRandom(uint32_t seed);

// Overrides the cursor sample (-1, -1 means outside) and the focus answer.
void SetTestCursor(int32_t x, int32_t y);
void SetTestFocus(bool focused);
// A cursor at a point of the window, in window pixels: it reaches the game
// through the same mapping as a real one, so scaled hit boxes can be tried.
void SetTestWindowCursor(int32_t windowX, int32_t windowY);
// Makes the window count as minimised (or shown again) without a desktop.
void SetTestWindowHidden(bool hidden);
void ReleaseTestInput();
// The usual start of a driven run: the clock and the date set, the random
// source seeded, the cursor outside the window, the focus on and every
// presented frame kept for reading back. ReleaseTestRun undoes all of it.
void DriveTestRun(uint32_t tick, int32_t dateStamp, uint32_t seed);
void ReleaseTestRun();
// Drops every window event still queued (start-up leaves a few).
void DiscardPendingEvents();

// Queues window events as a desktop would deliver them, through the same
// translation as real ones.
void PushTestCharacter(int32_t asciiCode);  // text input, or Backspace/Tab/Enter/Esc
void PushTestText(const char* utf8);
void PushTestLeftClick();
void PushTestCloseRequest();
void PushTestMouseMotion();
void PushTestFullscreenKey();  // F11
// A key that steers the pointer; `repeat` makes it the key repeat of a held
// key. Space is followed by the space it types, as on a desktop.
enum : int32_t { kTestKeyUp, kTestKeyDown, kTestKeyLeft, kTestKeyRight, kTestKeySpace };
void PushTestKey(int32_t key, bool repeat = false);

// Game controllers on SDL's virtual joystick driver, plugged in and played
// as real ones are. AttachTestController returns a handle for the calls
// below, or -1 when no virtual controller can be made; the game hears of it
// in the next event wait. The stick takes -32768..32767 on each axis.
enum : int32_t {
    kTestPadA,
    kTestPadB,
    kTestPadStart,
    kTestPadUp,
    kTestPadDown,
    kTestPadLeft,
    kTestPadRight,
    kTestPadX,  // a button the game gives no meaning
};
int32_t AttachTestController();
void SetTestControllerButton(int32_t controller, int32_t button, bool pressed);
void SetTestControllerStick(int32_t controller, int32_t x, int32_t y);
void DetachTestController(int32_t controller);

// Makes every event wait take this many driven milliseconds (and no real
// time), so that loops nested inside a pass, such as the pause, run on the
// driven clock. 0 turns it off.
void SetTestWaitAdvance(uint32_t milliseconds);
// Input for a nested loop: delivered by the first event wait at or after
// the driven tick, in the order scheduled (schedule in rising ticks).
void ScheduleTestCharacter(uint32_t tick, int32_t asciiCode);
void ScheduleTestCloseRequest(uint32_t tick);
void ScheduleTestControllerButton(uint32_t tick, int32_t controller, int32_t button, bool pressed);

// The web address that the last OpenWebAddress call asked for. Headless runs
// record it instead of starting a browser.
const std::string& LastOpenedWebAddress();
// How many OpenWebAddress calls there have been, the same address or not.
uint32_t WebAddressesOpened();

// While held, the sound device takes no blocks of its own; a test takes them
// instead, the next `frames` frames of the mix each (interleaved samples).
void HoldSoundOutput(bool held);
std::vector<int16_t> TakeSoundBlock(int32_t frames);

// Makes the transfers load this library file instead of libcurl (nullptr:
// libcurl again), so that a test can see the game without it.
void SetTestNetworkLibrary(const char* fileName);

// Makes the search for running programs look at this folder instead of
// /proc, so a test decides which programs appear to run.
void SetTestProcessRoot(const std::string& root);
void ReleaseTestProcessRoot();

// While on, every PresentFrame keeps a copy of the frame for ReadFramePixels.
void CaptureFrames(bool on);
// Keeps only the next `presents` frames, so that a frame presented inside a
// nested loop (the pause) stays readable after the loop has moved on.
void LimitFrameCapture(int32_t presents);
// The last presented picture of the whole window, scaled frame and borders, as
// packed colours (R + 256 G + 65536 B), row by row.
std::vector<uint32_t> ReadFramePixels(int32_t& width, int32_t& height);
// Writes pixels as a PNG file for a person to look at. Returns false on failure.
bool SavePixelsAsPng(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width, int32_t height);
bool SaveFrameAsPng(const std::string& path);
// How many frames have been presented since start-up.
uint32_t PresentedFrameCount();
// How many of them were drawn and sent to the window: a pass that draws
// exactly the frame already on screen sends nothing.
uint32_t DrawnFrameCount();
// From the next start-up on, every draw goes to the renderer at once, copy by
// copy, and every pass is drawn and presented, as if no pass ever repeated
// the one before; for tests that compare frames with the usual drawing.
void DrawEveryPassInFull(bool on);
