/*
 * Draws the info screen each pass: the logo, then two fixed pages of text, then the page arrows
 * that pick which page is wanted, then the menu label. Each page has its own alpha, stepped toward
 * 255 for the chosen page and toward 0 for the other, and both pages are drawn every pass with
 * those alphas, so a turn shows as a cross-fade. A page whose alpha has reached 0 is skipped. The
 * page texts are built once, on first use, as static tables of lines, each placed at an offset
 * below the logo in one of two fonts.
 */
#include "screens/info_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "flow/pointer.h"
#include "flow/screen_flow.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "scores/score_tables.h"
#include "screens/page_arrows.h"
#include "state/game_state.h"
#include "state/build_constants.h"

namespace {

// The build time the second page names, in the game's date form.
constexpr int32_t kCompiledDate = 1236684612;
// A page's alpha moves by 10 at most once per interval of more than 16, so a full fade from 0 to
// 255 takes 26 steps.
constexpr int32_t kPageStep = 10;
constexpr int32_t kPageInterval = 16;

// One line of a page; big picks BigFont over SmallFont.
struct PageLine {
    int32_t offset;  // below the logo
    bool big;
    std::string text;
};

// Zero-pads every field into the form dd-mm-yyyy / hh:mm:ss, 21 characters, well inside the
// 64-byte buffer; snprintf would cut rather than overrun.
std::string CompiledText() {
    const DateParts date = BreakDownDateForm(kCompiledDate);
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d / %02d:%02d:%02d", date.day, date.month, date.year, date.hour,
                  date.minute, date.second);
    return text;
}

// The homepage's host, or where H leads when the game has none.
std::string HomepageLine() {
    std::string_view address = kHomepageAddress;
    if (address.empty()) return "README (press H)";
    const size_t scheme = address.find("://");
    if (scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
    return std::string(address.substr(0, address.find('/')));
}

const std::array<PageLine, 8>& FirstPage() {
    // Built on the first call and kept, so HomepageLine runs only once; the array size must match
    // the number of lines given.
    static const std::array<PageLine, 8> lines{{
        {0, false, kVersionText},
        {22, true, "FREEWARE"},
        {78, false, "coded by"},
        {100, true, "the Quorel team"},
        {128, false, "lettering: DejaVu fonts by Bitstream"},
        {180, false, "homepage"},
        {202, true, HomepageLine()},
        {268, true, " Have Fun!"},
    }};
    return lines;
}

const std::array<PageLine, 12>& SecondPage() {
    static const std::array<PageLine, 12> lines{{
        {0, false, "regards highly"},
        {22, false, "the makers of SDL and libcurl"},
        {42, false, "and of the DejaVu fonts"},
        {94, false, "shortcuts"},
        {116, false, "b  : background   bs :   game over"},
        {136, false, "esc:exit quorel   g  :    gamemode"},
        {156, false, "h  :   homepage   i  : chapterinfo"},
        {176, false, "r  :rasterlines   m  :       music"},
        {196, false, "p  :     paused   ret:back to menu"},
        {216, false, "s  :   sound fx   t  :top of score"},
        {268, false, "compiled"},
        {290, false, CompiledText()},
    }};
    return lines;
}

template <size_t N>
void DrawPage(const std::array<PageLine, N>& lines, int32_t alpha) {
    if (alpha == 0) return;
    // Page offsets count from 6 pixels below the logo's bottom edge.
    const int32_t top = game.gfx.logoY + SpriteHeight(game.gfx.logo) + 6;
    for (const PageLine& line : lines) {
        if (line.big) {
            DrawBigText(-1, top + line.offset, line.text, alpha);
        } else {
            DrawSmallText(-1, top + line.offset, line.text, alpha);
        }
    }
}

// The page being shown rises and the other sinks, each on its own clock, so
// a page turned mid-fade simply reverses from where it is.
void CrossFade() {
    ScreensState& screens = game.screens;
    for (int32_t page = 0; page < 2; ++page) {
        // The tick is reset only when a step is taken, so each page steps at most once per
        // interval however often passes run.
        if (ElapsedSince(screens.pageTick[page]) <= kPageInterval) continue;
        // InfoPage is 0 or 1: PageArrows keeps it in that range, wrapping a step past either end
        // to the other.
        const bool rising = page == screens.InfoPage;
        int32_t& alpha = screens.pageAlpha[page];
        // Clamped at both ends, e.g. a rising alpha of 250 becomes 255, not 260.
        alpha = rising ? std::min(alpha + kPageStep, 255) : std::max(alpha - kPageStep, 0);
        screens.pageTick[page] = Now();
    }
}

// Left and Right click the page arrows; the keys start on ">".
void SteerByKeys() {
    const KeyLayout layout{.columns = 2, .firstColumn = 1, .sidewaysClick = true};
    // Any reported move puts the pointer on the arrow of the current column; column 1 is the right
    // arrow.
    if (StepKeyTarget(layout) != kMoveNone) PointAtPageArrow(game.pointer.column == 1);
}

}  // namespace

void InfoScreen() {
    SteerByKeys();
    DrawTexturedSprite(game.gfx.logo, game.gfx.logoX, game.gfx.logoY, 255);
    CrossFade();
    DrawPage(FirstPage(), game.screens.pageAlpha[0]);
    DrawPage(SecondPage(), game.screens.pageAlpha[1]);
    // The arrows run after both pages are drawn, so a click changes InfoPage only for the next
    // pass's fade.
    game.screens.InfoPage = PageArrows(0, 1, game.screens.InfoPage, 1);
    UpdateMenuLabel();
}
