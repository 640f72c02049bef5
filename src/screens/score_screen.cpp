#include "screens/score_screen.h"

#include <algorithm>
#include <string>

#include "audio/sound_effects.h"
#include "flow/pointer.h"
#include "flow/screen_flow.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "scores/online_exchange.h"
#include "scores/replay_files.h"
#include "scores/score_tables.h"
#include "scores/status_texts.h"
#include "screens/page_arrows.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kHeaderItem = 3;  // the title item lettered "score"
constexpr int32_t kRowsPerPage = 10;
constexpr int32_t kRowSpacing = 24;
constexpr int32_t kRowHover = 19;
constexpr int32_t kRestingRowAlpha = 120;
constexpr int32_t kRowFadeStep = 12;
constexpr int32_t kRowFadeInterval = 24;
constexpr int32_t kStatusDim = 96;
constexpr int32_t kStatusStep = 16;
constexpr int32_t kStatusInterval = 16;
constexpr int32_t kStatusHoverHeight = 20;
constexpr char kReplayMark = '>';  // SmallFont draws it as a triangle: "play"

int32_t TitleY() { return game.gfx.logoY + game.gfx.menuItems[kHeaderItem].height + 28; }
int32_t FirstRowY() { return TitleY() + 50; }
int32_t StatusY() { return game.surfaceHeight - 28; }

void DrawHeader() {
    const MenuItem& header = game.gfx.menuItems[kHeaderItem];
    const int32_t x = Jitter(header.x);
    const int32_t y = Jitter(game.gfx.logoY + 20);
    DrawTexturedSprite(header.sprite, x, y, 255);
    DrawBigText(-1, TitleY(), "Top of " + game.gameModeCaptions[static_cast<size_t>(game.gameMode)], 200);
}

// A row with a replay ends in a "play" mark where its line has a space.
std::string RowText(const ScoreEntry& row, bool withReplay) {
    std::string text = row.displayLine;
    if (withReplay && !text.empty() && text.back() == ' ') text.back() = kReplayMark;
    return text;
}

// A row under the mouse lights up and sinks back slowly; the newest entry
// pulses while it is not hovered. A click on a row with a replay (or Space
// or the controller's A on it) asks to watch it.
void DrawRow(int32_t r, ScoreEntry& row, int32_t y) {
    const bool withReplay = RowHasReplay(game.gameMode, row);
    if (game.mouseY >= y && game.mouseY <= y + kRowHover) {
        row.displayAlpha = 255;
        if (withReplay && game.passEvent == kEventLeftButton) game.replay.watchRow = r;
    } else if (row.entryDate == game.screens.HighlightDate) {
        row.displayAlpha = StepPulse(game.gfx.highlightPulse);
    }
    DrawSmallText(-1, y, RowText(row, withReplay), row.displayAlpha);
    if (row.displayAlpha > kRestingRowAlpha && ElapsedSince(static_cast<int32_t>(row.displayTick)) > kRowFadeInterval) {
        row.displayAlpha = std::max(row.displayAlpha - kRowFadeStep, kRestingRowAlpha);
        row.displayTick = static_cast<uint32_t>(Now());
    }
}

// Returns the y below the last row.
int32_t DrawRows() {
    int32_t y = FirstRowY();
    ScoreTable& table = CurrentScoreTable();
    for (int32_t r = game.ScorePage + 1; r <= game.ScorePage + kRowsPerPage; ++r) {
        DrawRow(r, table[static_cast<size_t>(r)], y);
        y += kRowSpacing;
    }
    return y;
}

void DrawLastScore(int32_t y) {
    const int32_t last = CurrentScoreTable()[0].entryScore;
    const std::string text = last == 0 ? "not played yet" : "last score: " + std::to_string(last);
    DrawSmallText(-1, y, text, StepPulse(game.gfx.blinkPulse));
}

// While an exchange runs the line only shows that it does.
void ClickStatus() {
    if (ScoreExchangeRunning()) return;
    if (game.scores.StatusText == kStatusOnlineSubmit) {
        game.exchange.startRequested = true;
    } else {
        PlaySoundEffect(kSoundError, kVoiceOverlap);
    }
}

// The status line doubles as the button that starts the online exchange,
// but only while it offers it.
void UpdateStatusLine() {
    ScreensState& screens = game.screens;
    const std::string& text = game.scores.StatusText;
    const int32_t width = BigTextWidth(text);
    int32_t x = (game.surfaceWidth - width) / 2;
    int32_t y = StatusY();
    const bool stepDue = ElapsedSince(screens.statusTick) > kStatusInterval;
    if (HitTest(x, width, y, kStatusHoverHeight) != 0) {
        if (screens.statusAlpha <= kStatusDim) PlaySoundEffect(kSoundHover, kVoiceRestart);
        if (stepDue) {
            screens.statusAlpha = std::min(screens.statusAlpha + kStatusStep, 255);
            screens.statusTick = Now();
        }
        x = Jitter(x);
        y = Jitter(y);
        if (game.passEvent == kEventLeftButton) ClickStatus();
    } else if (stepDue) {
        screens.statusAlpha = std::max(screens.statusAlpha - kStatusStep, kStatusDim);
        screens.statusTick = Now();
    }
    DrawBigText(x, y, text, screens.statusAlpha);
}

// The keys go up and down the ten rows and on to the status line below
// them; Left and Right turn the page with the page arrows.
void SteerByKeys() {
    const int32_t move = StepKeyTarget({.rows = kRowsPerPage + 1, .sidewaysClick = true});
    if (move == kMoveNone) return;
    if (move == kMoveLeft || move == kMoveRight) {
        PointAtPageArrow(move == kMoveRight);
        return;
    }
    const int32_t row = game.pointer.row;
    const int32_t y =
        row < kRowsPerPage ? FirstRowY() + row * kRowSpacing + kRowHover / 2 : StatusY() + kStatusHoverHeight / 2;
    PointAt(game.surfaceWidth / 2, y);
}

// A new page comes in bright, row by row a little less, and settles.
void TurnPage() {
    const int32_t before = game.ScorePage;
    game.ScorePage = PageArrows(0, 90, game.ScorePage, kRowsPerPage);
    if (game.ScorePage == before) return;
    ScoreTable& table = CurrentScoreTable();
    for (int32_t r = game.ScorePage + 1; r <= game.ScorePage + kRowsPerPage; ++r) {
        table[static_cast<size_t>(r)].displayAlpha = 255 - 8 * (r - game.ScorePage);
    }
}

}  // namespace

void ScoreScreen() {
    SteerByKeys();
    DrawHeader();
    DrawLastScore(DrawRows() + kRowSpacing);
    UpdateStatusLine();
    TurnPage();
    UpdateMenuLabel();
}
