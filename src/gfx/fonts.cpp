/*
 * Cuts each glyph of the embedded font sheet into a full-size textured sprite, plus a second
 * textured sprite of the same texture drawn at the small size. Lines are then drawn one glyph
 * sprite per character. Each character sits at its index times a fixed advance, so skipped
 * characters still take up their space. RenderTextSprite instead copies glyph cells from the sheet
 * into one new sprite, for text that does not change. BuildGlyphs must run before any text is
 * drawn or rendered, and it ends with drawing aimed at the back buffer again.
 */
#include "gfx/fonts.h"

#include "gfx/objects.h"
#include "gfx/picture_assets.h"
#include "platform/graphics.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kCentred = -1;
constexpr int32_t kSmallWidth = 16;
constexpr int32_t kSmallHeight = 22;
constexpr int32_t kBigAdvance = 16;
constexpr int32_t kSmallAdvance = 11;
constexpr int32_t kSpaceGlyph = 0;

constexpr std::string_view kCreditText = "Quorel - a puzzle of stones and patterns";
constexpr int32_t kCreditWidth = 354;
constexpr int32_t kCreditHeight = 16;
constexpr int32_t kCreditMargin = 8;
constexpr int32_t kCreditAlpha = 64;

void SetMetrics() {
    FontMetrics& font = game.gfx.font;
    font.bigWidth = kFontCellWidth;
    font.bigHeight = kFontCellHeight;
    font.bigAdvance = kBigAdvance;
    font.smallWidth = kSmallWidth;
    font.smallHeight = kSmallHeight;
    font.smallAdvance = kSmallAdvance;
}

// Shows only glyph g's pixels of the font sheet, for the next copy. The
// cell's first column and row are spacing, hence the + 1.
void ShowGlyphCell(int32_t g) {
    // For g = 34, the column is 34 % 33 = 1 and the row is 1, so the glyph pixels start at (25,
    // 31).
    int32_t x = (g % kFontSheetColumns) * kFontCellWidth + 1;
    int32_t y = (g / kFontSheetColumns) * kFontCellHeight + 1;
    SetSpriteVisibleRect(game.gfx.fontSheet, x, y, kGlyphPixelsWide, kGlyphPixelsHigh);
}

void BuildGlyph(int32_t g) {
    Glyph& glyph = game.gfx.glyphs[static_cast<size_t>(g)];
    // Each number is taken right before the call that claims it, because FirstFreeNumber hands out
    // the same number again until something is created under it.
    glyph.bigFont = FirstFreeNumber();
    CreateSprite(glyph.bigFont, kFontCellWidth, kFontCellHeight, kSpriteModeTexture);
    ShowGlyphCell(g);
    DrawIntoSprite(glyph.bigFont);
    CopySprite(game.gfx.fontSheet, 0, 0, false);
    CreateTexturedSprite(glyph.bigFont, glyph.bigFont);
    glyph.smallFont = FirstFreeNumber();
    // The small glyph shares the big glyph's texture and differs only in its drawn size, 16 by 22
    // instead of 24 by 30.
    CreateTexturedSprite(glyph.smallFont, glyph.bigFont);
    SetTexturedSpriteSize(glyph.smallFont, kSmallWidth, kSmallHeight);
}

// Index 0 (the space) and any index at or past kBuiltGlyphs draw nothing.
bool HasGlyph(int32_t g) { return g > kSpaceGlyph && g < kBuiltGlyphs; }

int32_t LineStart(int32_t x, size_t length, int32_t advance) {
    if (x != kCentred) return x;
    // Four big characters on a 640-wide surface start at (640 - 64) / 2 = 288.
    return (game.surfaceWidth - static_cast<int32_t>(length) * advance) / 2;
}

void DrawGlyphs(int32_t x, int32_t y, std::string_view text, int32_t alpha, bool small) {
    int32_t advance = small ? kSmallAdvance : kBigAdvance;
    for (size_t i = 0; i < text.size(); ++i) {
        int32_t g = GlyphIndex(text[i]);
        if (!HasGlyph(g)) continue;
        const Glyph& glyph = game.gfx.glyphs[static_cast<size_t>(g)];
        // x grows with the index i, not with the number of glyphs drawn, which keeps the advance
        // of skipped characters.
        DrawTexturedSprite(small ? glyph.smallFont : glyph.bigFont, x + static_cast<int32_t>(i) * advance, y, alpha);
    }
}

}  // namespace

int32_t GlyphIndex(char character) { return static_cast<int32_t>(static_cast<int8_t>(character)) - 32; }

void BuildGlyphs() {
    game.gfx.fontSheet = BuildSprite(FontPicture(), kSpriteModePlain, kEffectNone);
    SetMetrics();
    for (int32_t g = 0; g < kBuiltGlyphs; ++g) BuildGlyph(g);
    DrawIntoBackBuffer();
}

int32_t BigTextWidth(std::string_view text) { return static_cast<int32_t>(text.size()) * game.gfx.font.bigAdvance; }

int32_t SmallTextWidth(std::string_view text) { return static_cast<int32_t>(text.size()) * game.gfx.font.smallAdvance; }

int32_t DrawBigText(int32_t x, int32_t y, std::string_view text, int32_t alpha) {
    x = LineStart(x, text.size(), kBigAdvance);
    DrawGlyphs(x, y, text, alpha, false);
    return x;
}

int32_t DrawSmallText(int32_t x, int32_t y, std::string_view text, int32_t alpha) {
    x = LineStart(x, text.size(), kSmallAdvance);
    // Smoothing is on only while the shrunk glyphs are drawn and is turned off again, so later
    // drawing is not affected.
    SetTextureFiltering(true);
    DrawGlyphs(x, y, text, alpha, true);
    SetTextureFiltering(false);
    return 0;
}

// Cells are 23 pixels wide but placed 16 apart, so neighbours overlap; the
// keyed copy lets each character keep what its left neighbour drew there.
int32_t RenderTextSprite(std::string_view text, int32_t mode, int32_t effect) {
    int32_t n = FirstFreeNumber();
    // The sprite is exactly text.size() advances wide, so an empty text asks for a zero-width
    // sprite.
    CreateSprite(n, static_cast<int32_t>(text.size()) * kBigAdvance, kFontCellHeight, mode);
    DrawIntoSprite(n);
    for (size_t i = 0; i < text.size(); ++i) {
        int32_t g = GlyphIndex(text[i]);
        if (g < 0) continue;  // its cell would lie outside the sheet
        ShowGlyphCell(g);
        CopySprite(game.gfx.fontSheet, static_cast<int32_t>(i) * kBigAdvance, 0, true);
    }
    DrawIntoBackBuffer();
    // The effect works on the sprite's pixels (target 1), so it must come before the textured
    // sprite is made from them.
    if (effect != kEffectNone) ApplyColourEffect(n, effect, 1);
    if (mode == kSpriteModeTexture) CreateTexturedSprite(n, n);
    return n;
}

void BuildCreditLine() {
    int32_t n = RenderTextSprite(kCreditText, kSpriteModeTexture, kEffectNone);
    // The line is rendered at 16 pixels per character and then shown squeezed to 354 by 16.
    SetTexturedSpriteSize(n, kCreditWidth, kCreditHeight);
    MenuItem& credit = game.gfx.menuItems[kCreditLineItem];
    credit.sprite = n;
    credit.width = kCreditWidth;
    credit.height = kCreditHeight;
    credit.x = game.surfaceWidth / 2 - kCreditWidth / 2;
    // Centred at the bottom, kCreditMargin pixels above the lower edge.
    credit.y = game.surfaceHeight - kCreditHeight - kCreditMargin;
    credit.alpha = kCreditAlpha;
}
