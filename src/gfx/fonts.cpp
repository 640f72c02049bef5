#include "gfx/fonts.h"

void BuildGlyphs() {}
void BuildCreditLine() {}
int32_t DrawBigText(int32_t x, int32_t, std::string_view, int32_t) { return x; }
int32_t DrawSmallText(int32_t, int32_t, std::string_view, int32_t) { return 0; }
int32_t RenderTextSprite(std::string_view, int32_t, int32_t) { return 0; }
