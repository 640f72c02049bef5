// The game's edge to the operating system: window, events, clock, chance and
// the few desktop services it uses. Everything here speaks in plain integers
// so that no game code ever sees a type of the library underneath.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Event kinds as the main loop sees them. The first four are the mouse and
// the keyboard's characters as the screens know them; the arrow keys, Space
// and a game controller arrive as kinds of their own, which the game turns
// into moves and clicks of its pointer. Every other window event still wakes
// the loop (which makes passes more frequent while the mouse moves) and is
// ignored by all screens.
enum : int32_t {
    kEventNone = 0,
    kEventClose = 16,
    kEventChar = 258,
    kEventLeftButton = 513,
    kEventOther = 1,
    kEventKeyDown = 256,
    kEventKeyUp = 257,
    kEventMouseMove = 512,
    kEventLeftButtonUp = 514,
    kEventRightButton = 516,
    kEventRightButtonUp = 517,
    kEventWheel = 522,
    // The arrow keys (key repeat included) and Space; Space's typed character
    // follows as a kEventChar of its own.
    kEventArrowUp = 0x8001,
    kEventArrowDown = 0x8002,
    kEventArrowLeft = 0x8003,
    kEventArrowRight = 0x8004,
    kEventSpace = 0x8005,
    // The game controller that acted first: its d-pad or left stick (a held
    // one repeats), and the buttons A, B and Start.
    kEventPadUp = 0x8011,
    kEventPadDown = 0x8012,
    kEventPadLeft = 0x8013,
    kEventPadRight = 0x8014,
    kEventPadA = 0x8015,
    kEventPadB = 0x8016,
    kEventPadStart = 0x8017,
};

// Start-up and shutdown of the platform as a whole. With headless set, the
// window and sound go to dummy devices and drawing to the software renderer,
// so tests and benchmarks run without a display or a sound card.
// PlatformInit returns false and fills error with one readable line when the
// video system cannot be opened.
bool PlatformInit(bool headless, std::string& error);
// For a session that only computes (re-simulating replays): no window, no
// drawing surface, no sound and no events.
void PlatformInitWithoutDevices();
void PlatformShutdown();

// How the window shows the game's frame, which always keeps its client size:
// `scale` times its size (1 to 4; 0 takes the largest that fits the display),
// and whether it starts in full screen. F11 switches full screen on and off
// at any time; the frame then sits at the largest whole scale that fits,
// with black borders.
struct WindowScaling {
    int32_t scale = 0;
    bool fullscreen = false;
};

// The one window: created hidden and centred, not resizable. Cursor positions
// reach the game in client coordinates, whatever the scale.
bool OpenWindow(int32_t clientWidth, int32_t clientHeight, const char* caption, const WindowScaling& scaling,
                std::string& error);
void ShowWindow();
bool WindowHasFocus();
// False while the window is minimised or hidden: nothing of it can be seen.
bool WindowIsShowing();

// Waits at most timeoutMs for one window event and returns its kind, or
// kEventNone after the time-out.
int32_t WaitForEvent(int32_t timeoutMs);
// The character code of the last kEventChar event: printable 7-bit ASCII, or
// 8, 9, 13, 27 for Backspace, Tab, Enter and Esc. A character that 7-bit ASCII
// cannot hold arrives as code 0, so it never poses as another letter.
int32_t LastCharCode();
// The cursor in client coordinates, or -1 and -1 while it is outside.
void CursorPosition(int32_t& x, int32_t& y);

// The millisecond tick counter (wraps after about 49 days, as tick counters
// do), as it stood when the last event wait returned: every rule of a pass
// sees one and the same time.
uint32_t TickCount();
// The tick counter as it stands now, whatever the game's clock is told: a
// watched replay keeps its pace by it.
uint32_t WallTickCount();
// A uniform random integer 0..n inclusive (0 for n <= 0), from the game's one
// seeded source of chance.
int32_t RandomInt(int32_t n);
// The local date and time as seconds since 1970-01-01 00:00:00 counted in
// local wall-clock time, i.e. the local clock read as if it were UTC.
int32_t LocalDateStamp();
void SleepZero();

// --- replays ----------------------------------------------------------------
// The seeded source's state: its seed and how many numbers it has given
// since it was seeded. A replay starts the source where the game found it.
struct RandomSourceState {
    uint32_t seed = 0;
    uint64_t draws = 0;
};
RandomSourceState CurrentRandomSource();
// Sets the source to the state it has (or will have) after that many
// numbers from that seed. Running through the numbers takes a moment for
// every few hundred million of them.
void SetRandomSource(const RandomSourceState& state);
// A new seed from the system, the count back at 0.
void ReseedRandomSource();
// Chance that never touches the seeded source, for what must not change the
// game's draws (the noise a saved file starts with).
uint32_t RandomNoise();
// While a replay runs, the tick counter and the date tell what they told
// when it was recorded.
void TellRecordedTime(uint32_t tick, int32_t date);
void EndRecordedTime();
// Whether the player holds fast-forward: Space, or the controller's A.
bool FastForwardHeld();

void OpenWebAddress(const char* url);

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Before the program prints and leaves (--help, --version, a refused
// option): its standard output and error go to the console it was started
// from, where the system gives a windowed program none (Windows). A game
// that plays stays apart from any console, so closing one never ends it.
void ConnectStartingConsole();

// The folder the program's file lies in, in UTF-8 with a trailing
// separator, or empty when the system does not say.
std::string ProgramFolder();

// A system library loaded by name at run time. Returns 0 when it is missing.
uintptr_t LoadSystemLibrary(const char* name);
void* FindLibraryEntry(uintptr_t library, const char* entryName);
void FreeSystemLibrary(uintptr_t library);
