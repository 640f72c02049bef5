/*
 * Runs the settings screen each pass: seven labelled rows, each with a left and a right arrow and
 * a value centred between them. Rows 0 and 1 cycle the game mode and the stone set with
 * wrap-around; the other rows are on/off switches, and the music row also calls SwitchMusic. Keys
 * only move the pointer onto an arrow; clicks are read from the mouse position by HandleClick
 * after everything is drawn, over a click area a little wider than the highlighted one. Every
 * change is written straight into the game state.
 */
#include "screens/settings_screen.h"

#include <array>

#include "audio/music.h"
#include "flow/pointer.h"
#include "flow/screen_flow.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "platform/page.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace {

// Only rows with their own handling are named; rows 2, 4, 5 and 6 are switches reached through
// SwitchOfRow, and music is apart because toggling it must also call SwitchMusic.
enum : int32_t { kGameModeRow = 0, kStoneSetRow = 1, kMusicRow = 3, kRowCount = 7 };
constexpr std::array<const char*, kRowCount> kLabels{"Gamemode", "Stoneset",    "Background", "Music",
                                                     "Sound FX", "Chapterinfo", "Rasterlines"};
constexpr int32_t kHeaderItem = 2;  // the title item lettered "set"
constexpr int32_t kRowSpacing = 34;
constexpr int32_t kRowBand = 20;  // arrows react this far below a row's top
constexpr int32_t kLabelX = 46;
constexpr int32_t kLeftArrowX = kLabelX + 188;
constexpr int32_t kRightArrowX = kLabelX + 410;
constexpr int32_t kArrowHover = 20;  // highlighted over 21 pixels...
constexpr int32_t kArrowClick = 24;  // ...but clicked over 25, the glyph's width
// With the arrows at 234 and 456, values centre on x = 354, nine pixels right of the midpoint.
constexpr int32_t kValueCentre = kLeftArrowX + (kRightArrowX - kLeftArrowX) / 2 + 9;
constexpr int32_t kArrowAlpha = 96;

int32_t RowsTop() { return game.gfx.logoY + game.gfx.menuItems[kHeaderItem].height + 86; }
int32_t RowY(int32_t k) { return RowsTop() + kRowSpacing * k; }

// The five switches in row order, from row 2 on.
uint8_t* SwitchOfRow(int32_t k) {
    switch (k) {
        case 2: return &game.optionBackground;
        case 4: return &game.optionSoundFx;
        case 5: return &game.optionChapterinfo;
        case 6: return &game.optionRasterlines;
        default: return nullptr;
    }
}

bool SwitchIsOn(int32_t k) {
    if (k == kMusicRow) return game.optionMusic != 0;
    const uint8_t* option = SwitchOfRow(k);
    return option != nullptr && *option != 0;
}

// Steps move by one only, so a value one past either end maps to the other: last + 1 gives 0 and
// -1 gives last.
int32_t Wrap(int32_t value, int32_t last) {
    if (value > last) return 0;
    if (value < 0) return last;
    return value;
}

void ChangeRow(int32_t k, int32_t direction) {
    if (k == kGameModeRow) {
        game.gameMode = Wrap(game.gameMode + direction, kGameModeCount - 1);
    } else if (k == kStoneSetRow) {
        game.board.stoneSet = static_cast<int8_t>(Wrap(game.board.stoneSet + direction, game.gfx.lastStoneSet));
    } else if (k == kMusicRow) {
        // Music and the switches toggle whichever arrow is clicked; direction only matters for the
        // two cycling rows.
        game.optionMusic = game.optionMusic != 0 ? 0 : 1;
        SwitchMusic();
    } else if (uint8_t* option = SwitchOfRow(k)) {
        *option = *option != 0 ? 0 : 1;
    }
}

void DrawHeader() {
    const MenuItem& header = game.gfx.menuItems[kHeaderItem];
    const int32_t x = Jitter(header.x);
    const int32_t y = Jitter(game.gfx.logoY + 40);
    DrawTexturedSprite(header.sprite, x, y, 255);
}

void DrawArrow(int32_t x, int32_t y, const char* arrow, bool hovered) {
    int32_t alpha = kArrowAlpha;
    if (hovered) {
        alpha = StepPulse(game.gfx.blinkPulse);
        x = Jitter(x);
        y = Jitter(y);
    }
    DrawBigText(x, y, arrow, alpha);
}

void DrawArrows(int32_t k) {
    const int32_t y = RowY(k);
    const bool onRow = game.mouseY >= y && game.mouseY <= y + kRowBand;
    const bool onLeft = onRow && game.mouseX >= kLeftArrowX && game.mouseX <= kLeftArrowX + kArrowHover;
    // !onLeft keeps at most one arrow of a row hovered at a time.
    const bool onRight = onRow && !onLeft && game.mouseX >= kRightArrowX && game.mouseX <= kRightArrowX + kArrowHover;
    DrawArrow(kLeftArrowX, y, "<", onLeft);
    DrawArrow(kRightArrowX, y, ">", onRight);
    // Tap targets use the wider click width with the row band's height, matching what HandleClick
    // accepts.
    OfferTapTarget({kLeftArrowX, y, kArrowClick, kRowBand});
    OfferTapTarget({kRightArrowX, y, kArrowClick, kRowBand});
}

void DrawCentredValue(int32_t k, const std::string& text) {
    DrawBigText(kValueCentre - BigTextWidth(text) / 2, RowY(k), text, 255);
}

void DrawValues() {
    DrawCentredValue(kGameModeRow, game.gameModeCaptions[static_cast<size_t>(game.gameMode)]);
    const int32_t preview = game.gfx.stonePictures[static_cast<size_t>(game.board.stoneSet)];
    // The stone set row shows a picture instead of text, centred on the value column and 3 pixels
    // below the row top.
    CopySprite(preview, kValueCentre - SpriteWidth(preview) / 2, RowY(kStoneSetRow) + 3, true);
    // Rows 2 to 6 show ON or OFF.
    for (int32_t k = 2; k < kRowCount; ++k) DrawCentredValue(k, SwitchIsOn(k) ? "ON" : "OFF");
}

// The keys go up and down the rows, each with its two arrows; Left and Right
// click the row's own arrows. They start on the first row's ">".
void SteerByKeys() {
    const KeyLayout layout{.rows = kRowCount, .columns = 2, .firstColumn = 1, .sidewaysClick = true};
    if (StepKeyTarget(layout) == kMoveNone) return;
    const int32_t x = game.pointer.column == 0 ? kLeftArrowX : kRightArrowX;
    // Aims at the middle of the arrow's hover box: 10 pixels in from its left edge and 10 below
    // the row top.
    PointAt(x + kArrowHover / 2, RowY(game.pointer.row) + kRowBand / 2);
}

// A click in a row's band on one of its arrows changes that row.
void HandleClick() {
    const int32_t top = RowsTop();
    if (game.passEvent != kEventLeftButton || game.mouseY < top || game.mouseY > top + kRowSpacing * kRowCount) return;
    // E.g. mouseY = top + 80 gives row 2, whose band runs from 68 to 88, so the click counts; top
    // + 95 also gives row 2 but lies past 88, in the gap between rows, and is ignored.
    const int32_t k = (game.mouseY - top) / kRowSpacing;
    // k reaches kRowCount only at mouseY = top + 238, the one value the range check above lets
    // through below the last row.
    if (k >= kRowCount || game.mouseY > top + kRowSpacing * k + kRowBand) return;
    if (game.mouseX >= kLeftArrowX && game.mouseX <= kLeftArrowX + kArrowClick) {
        ChangeRow(k, -1);
    } else if (game.mouseX >= kRightArrowX && game.mouseX <= kRightArrowX + kArrowClick) {
        ChangeRow(k, +1);
    }
}

}  // namespace

void SettingsScreen() {
    SteerByKeys();
    DrawHeader();
    for (int32_t k = 0; k < kRowCount; ++k) DrawBigText(kLabelX, RowY(k), kLabels[static_cast<size_t>(k)], 255);
    for (int32_t k = 0; k < kRowCount; ++k) DrawArrows(k);
    DrawValues();
    // Clicks are handled after drawing, so a changed value first shows on the next pass.
    HandleClick();
    UpdateMenuLabel();
}
