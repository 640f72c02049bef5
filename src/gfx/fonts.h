// BigFont and SmallFont: one embedded sheet of glyphs cut into sprites at
// start-up and drawn a character at a time.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int32_t kFontSheetColumns = 33;
constexpr int32_t kFontCellWidth = 24;
constexpr int32_t kFontCellHeight = 30;
constexpr int32_t kGlyphPixelsWide = 23;
constexpr int32_t kGlyphPixelsHigh = 29;
constexpr char kCursorCharacter = 127;

// The glyph of a character: its byte read as a signed 8-bit number, minus
// 32. Control codes and bytes 128..255 come out negative and have no glyph.
int32_t GlyphIndex(char character);

void BuildGlyphs();
void BuildCreditLine();
// x = -1 centres the line on the surface. Returns the x actually used.
// Spaces and characters without a glyph draw nothing but keep their advance.
int32_t DrawBigText(int32_t x, int32_t y, std::string_view text, int32_t alpha);
// The width of a line of text in each font.
int32_t BigTextWidth(std::string_view text);
int32_t SmallTextWidth(std::string_view text);
// The same in SmallFont, smoothed while shrunk; always returns 0.
int32_t DrawSmallText(int32_t x, int32_t y, std::string_view text, int32_t alpha);
// A new sprite (and, for mode 4, textured sprite) holding the whole text in
// BigFont glyphs, 16 pixels per character and 30 high. For text that does
// not change: every call makes a new sprite.
int32_t RenderTextSprite(std::string_view text, int32_t mode, int32_t effect);
