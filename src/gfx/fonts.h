// BigFont and SmallFont: one embedded sheet of glyphs cut into sprites at
// start-up and drawn a character at a time.
#pragma once

#include <cstdint>
#include <string_view>

void BuildGlyphs();
void BuildCreditLine();
// x = -1 centres the line on the surface. Returns the x actually used.
int32_t DrawBigText(int32_t x, int32_t y, std::string_view text, int32_t alpha);
// The same in SmallFont; always returns 0.
int32_t DrawSmallText(int32_t x, int32_t y, std::string_view text, int32_t alpha);
int32_t RenderTextSprite(std::string_view text, int32_t mode, int32_t effect);
