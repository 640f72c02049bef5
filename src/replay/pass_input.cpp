#include "replay/pass_input.h"

#include <algorithm>

#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "replay/replay_file.h"
#include "replay/replay_steps.h"
#include "state/game_state.h"

namespace {

// A watched replay that falls this far behind its pace (a slow machine, a
// window dragged) takes up the pace again from where it is.
constexpr double kLongestLag = 250.0;
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kLabelHitHeight = 22;

bool Replaying() { return game.replay.mode != ReplayMode::Off; }

// A forged file may move the cursor as far as it likes; it stays a number.
int32_t MovedCoordinate(int32_t coordinate, int32_t move) {
    constexpr int64_t kFarthest = 1 << 20;
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{coordinate} + move, -kFarthest, kFarthest));
}

// --- recording ---------------------------------------------------------------

// A recording over its bounds is given up whole, its memory with it: the
// game plays on, unrecorded.
void KeepWithinBounds() {
    ReplayState& replay = game.replay;
    if (replay.record.waits <= kMostReplayWaits && replay.record.steps.size() <= kMostReplayStepBytes) return;
    replay.recording = false;
    replay.recordingTooLong = true;
    replay.record = Replay{};
}

void NoteWait(int32_t event) {
    ReplayState& replay = game.replay;
    if (!replay.recording) return;
    const uint32_t tick = TickCount();
    AppendWaitStep(replay.record.steps, tick - replay.lastTick, event, replay.lastCharCode);
    replay.lastTick = tick;
    replay.record.waits += 1;
    KeepWithinBounds();
}

void NoteCursor(int32_t x, int32_t y) {
    ReplayState& replay = game.replay;
    if (!replay.recording || (x == replay.lastCursorX && y == replay.lastCursorY)) return;
    AppendCursorStep(replay.record.steps, x - replay.lastCursorX, y - replay.lastCursorY);
    replay.lastCursorX = x;
    replay.lastCursorY = y;
}

// --- watching ------------------------------------------------------------------

bool OnMenuLabel(int32_t x, int32_t y) {
    const GlideValue& glide = game.flow.labelGlide;
    const auto left = static_cast<int32_t>(glide.x);
    const auto top = static_cast<int32_t>(glide.y);
    return x >= left && x <= left + BigTextWidth(game.flow.labelText) && y >= top && y <= top + kLabelHitHeight;
}

// The watcher's own input never reaches the replayed game; it can only
// take them back: Esc, Enter, the controller's B or a click on "menu", or
// close the window.
void HearWatcher(int32_t event) {
    ReplayState& replay = game.replay;
    int32_t x = -1;
    int32_t y = -1;
    if (event == kEventClose) replay.closeAsked = true;
    if (event == kEventChar && (LastCharCode() == kEscape || LastCharCode() == kEnter)) replay.stopAsked = true;
    if (event == kEventPadB) replay.stopAsked = true;
    if (event == kEventLeftButton) {
        CursorPosition(x, y);
        if (OnMenuLabel(x, y)) replay.stopAsked = true;
    }
}

bool WatcherIsLeaving() { return game.replay.stopAsked || game.replay.closeAsked; }

// Waits, answering the window, until the next step is due by the wall
// clock; everything the window has queued is heard first. A wait that
// brings nothing and takes no time (a driven clock in a test) lets the step
// go at once.
void KeepPace(uint32_t delta) {
    ReplayState& replay = game.replay;
    replay.fastForward = FastForwardHeld();
    replay.wallDue += static_cast<double>(delta) / (replay.fastForward ? kFastForwardPace : 1);
    for (;;) {
        const double now = static_cast<double>(WallTickCount() - replay.wallStart);
        if (now > replay.wallDue + kLongestLag) replay.wallDue = now;
        const int32_t wait = now >= replay.wallDue ? 0 : std::min(static_cast<int32_t>(replay.wallDue - now) + 1, 15);
        const uint32_t before = WallTickCount();
        const int32_t event = WaitForEvent(wait);
        HearWatcher(event);
        if (WatcherIsLeaving()) return;
        if (event != kEventNone) continue;
        if (wait == 0 || WallTickCount() == before) return;
    }
}

// --- replaying -------------------------------------------------------------------

ReplayStep NextRecord() {
    ReplayReading& reading = game.replay.reading;
    size_t at = reading.at;
    const ReplayStep step = ReadStep(game.replay.playing.steps, at);
    return step;
}

void Consume() {
    ReplayReading& reading = game.replay.reading;
    ReadStep(game.replay.playing.steps, reading.at);
}

int32_t ReplayedEvent() {
    ReplayState& replay = game.replay;
    ReplayReading& reading = replay.reading;
    const ReplayStep step = NextRecord();
    if (reading.waitsLeft == 0 || step.kind != ReplayStep::Kind::Wait) {
        reading.ranOut = reading.waitsLeft == 0;
        reading.broken = !reading.ranOut;
        return kEventClose;
    }
    if (replay.mode == ReplayMode::Watching) KeepPace(step.delta);
    Consume();
    reading.tick += step.delta;
    reading.charCode = step.charCode;
    reading.waitsLeft -= 1;
    TellRecordedTime(reading.tick, reading.date);
    // The last frame of a checked replay is fingerprinted.
    if (reading.waitsLeft == 0 && replay.mode == ReplayMode::Checking) DigestNextFrame();
    return step.event;
}

}  // namespace

int32_t TakePassEvent(int32_t timeoutMs) {
    if (Replaying()) return ReplayedEvent();
    const int32_t event = WaitForEvent(timeoutMs);
    game.replay.lastCharCode = event == kEventChar ? LastCharCode() : 0;
    NoteWait(event);
    return event;
}

int32_t TakeCharCode() { return Replaying() ? game.replay.reading.charCode : game.replay.lastCharCode; }

void TakeCursor(int32_t& x, int32_t& y) {
    if (!Replaying()) {
        CursorPosition(x, y);
        NoteCursor(x, y);
        return;
    }
    ReplayReading& reading = game.replay.reading;
    const ReplayStep step = NextRecord();
    if (step.kind == ReplayStep::Kind::Cursor) {
        Consume();
        reading.cursorX = MovedCoordinate(reading.cursorX, step.dx);
        reading.cursorY = MovedCoordinate(reading.cursorY, step.dy);
    }
    x = reading.cursorX;
    y = reading.cursorY;
}

int32_t TakeDate() {
    ReplayState& replay = game.replay;
    if (!Replaying()) {
        const int32_t date = LocalDateStamp();
        if (replay.recording) AppendDateStep(replay.record.steps, date);
        return date;
    }
    const ReplayStep step = NextRecord();
    if (step.kind != ReplayStep::Kind::Date) {
        replay.reading.broken = true;
        return 0;
    }
    Consume();
    replay.reading.date = step.date;
    return step.date;
}
