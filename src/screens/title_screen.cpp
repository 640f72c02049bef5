/*
 * Draws the title menu once a pass: the logo, the credit line and five items that brighten under
 * the pointer and dim back to rest. The arrow keys move the pointer to an item's centre, so keys
 * and mouse go through the same hit test. A click stores the item's number in game.flow.menuChoice
 * and starts a fade. Each later pass checks that choice against the fade pulse, and once the fade
 * has stopped, the choice is acted on.
 */
#include "screens/title_screen.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "flow/pointer.h"
#include "flow/screen_flow.h"
#include "game/chapter.h"
#include "gfx/animated.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "replay/recorder.h"
#include "scores/score_tables.h"
#include "state/game_state.h"

namespace {

// The numbers match the indices of game.gfx.menuItems, where entries 1..5 are the items.
enum : int32_t { kStart = 1, kSettings = 2, kScores = 3, kAbout = 4, kExit = 5 };
constexpr int32_t kRestingAlpha = 128;
constexpr int32_t kRiseStep = 16;
constexpr int32_t kSinkStep = 8;

// An item's brightness moves at most one step per interval, counted from its last step.
bool StepDue(const MenuItem& item) { return ElapsedSince(item.lastStep) >= item.interval; }

// A hovered item brightens (with a sound as it leaves its resting level),
// trembles, and takes a click; the others dim back to rest.
void UpdateItem(int32_t i) {
    MenuItem& item = game.gfx.menuItems[static_cast<size_t>(i)];
    int32_t x = item.x;
    int32_t y = item.y;
    if (HitTest(item.x, item.width, item.y, item.height) != 0) {
        x = Jitter(x);
        y = Jitter(y);
        if (item.alpha < 255) {
            // This plays on every hovered pass while the item is still at rest or below, which is
            // before its first rise lands.
            if (item.alpha <= kRestingAlpha) PlaySoundEffect(kSoundHover, kVoiceOverlap);
            if (StepDue(item)) {
                // From rest, 128 + 16 * 7 = 240, and the eighth rise gives 256, which is clamped
                // to 255.
                item.alpha = std::min(item.alpha + kRiseStep, 255);
                item.lastStep = Now();
            }
        }
        // Only a click on a hovered item chooses it.
        if (game.passEvent == kEventLeftButton) {
            game.flow.menuChoice = i;
            StartFade(true);
        }
    } else if (item.alpha > kRestingAlpha && StepDue(item)) {
        // From 255, sixteen sinks give 127, which is clamped back to the resting 128.
        item.alpha = std::max(item.alpha - kSinkStep, kRestingAlpha);
        item.lastStep = Now();
    }
    DrawTexturedSprite(item.sprite, x, y, item.alpha);
}

void OpenScreen(Screen screen) { game.screen = screen; }

// Runs once the fade to black after a click has ended.
void ActOnChoice(int32_t choice) {
    switch (choice) {
        case kStart:
            BeginRecording();
            StartGame();
            break;
        case kSettings: OpenScreen(Screen::Settings); break;
        case kScores:
            game.replay.storedFilesRead = false;
            RankScoreTable(game.gameMode);
            OpenScreen(Screen::Scores);
            break;
        case kAbout: OpenScreen(Screen::Info); break;
        // Exit still moves the label and fades like the other choices; only an unknown number
        // returns before that.
        case kExit: game.passEvent = kEventClose; break;
        default: return;
    }
    MoveMenuLabel(true);
    StartFade(false);
}

// The keys go up and down the five items, from "start".
void SteerByKeys() {
    if (StepKeyTarget({.rows = kMenuItemCount}) == kMoveNone) return;
    // Key rows count from 0 while the items count from 1.
    const MenuItem& item = game.gfx.menuItems[static_cast<size_t>(game.pointer.row + 1)];
    PointAt(item.x + item.width / 2, item.y + item.height / 2);
}

void DrawCreditLine() {
    const MenuItem& credit = game.gfx.menuItems[kCreditLineItem];
    // Filtering is on for the credit line alone, and the other sprites are drawn with it off.
    SetTextureFiltering(true);
    DrawTexturedSprite(credit.sprite, credit.x, credit.y, credit.alpha);
    SetTextureFiltering(false);
}

}  // namespace

void TitleScreen() {
    // The keys move the pointer before any item is hit-tested in this pass.
    SteerByKeys();
    DrawTexturedSprite(game.gfx.logo, game.gfx.logoX, game.gfx.logoY, 255);
    DrawCreditLine();
    for (int32_t i = 1; i <= kMenuItemCount; ++i) UpdateItem(i);
    // A chosen item waits until the fade pulse stops running.
    if (game.flow.menuChoice != 0 && game.flow.fadePulse.running == 0) ActOnChoice(game.flow.menuChoice);
}
