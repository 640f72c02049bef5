// BigFont and SmallFont: the glyph table cut from the font sheet, the
// character-to-glyph mapping, text placement and the text sprites.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame_check.h"
#include "gfx/fonts.h"
#include "gfx/objects.h"
#include "headless_game.h"
#include "platform/graphics.h"

namespace {

using Fonts = HeadlessGame;

constexpr int32_t kBlack = 0;

// Where glyph g's 23 x 29 pixels lie on the font sheet.
int32_t CellLeft(int32_t g) { return (g % 33) * 24 + 1; }
int32_t CellTop(int32_t g) { return (g / 33) * 30 + 1; }

int32_t SheetPixel(int32_t g, int32_t x, int32_t y) {
    return ImagePixel(game.gfx.fontSheet, CellLeft(g) + x, CellTop(g) + y);
}

bool CellHasInk(int32_t g) {
    for (int32_t y = 0; y < 29; ++y) {
        for (int32_t x = 0; x < 23; ++x) {
            if (SheetPixel(g, x, y) != kBlack) return true;
        }
    }
    return false;
}

// Draws one frame with nothing but `draw` on black.
void DrawAlone(const std::function<void()>& draw) { FrameOfOnly(draw); }

TEST(GlyphIndex, IsTheSignedByteMinus32) {
    struct Case {
        char character;
        int32_t glyph;
    };
    const Case cases[] = {
        {' ', 0},  {'!', 1},  {'0', 16},    {'<', 28},    {'>', 30},   {'@', 32},      {'A', 33},
        {'a', 65}, {'z', 90}, {'\x7f', 95}, {'\x1f', -1}, {'\0', -32}, {'\x80', -160}, {'\xff', -33},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphIndex(c.character), c.glyph) << static_cast<int>(static_cast<unsigned char>(c.character));
    }
}

TEST_F(Fonts, EveryGlyphSpriteHoldsItsOwnCellWithABlackLastColumnAndRow) {
    for (int32_t g = 0; g < 99; ++g) {
        int32_t sprite = game.gfx.glyphs[static_cast<size_t>(g)].bigFont;
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 24; ++x) {
                int32_t expected = x < 23 && y < 29 ? SheetPixel(g, x, y) : kBlack;
                ASSERT_EQ(SpritePixel(sprite, x, y), expected) << "glyph " << g << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(Fonts, BigTextCentresOnTheSurfaceWithTruncatingDivision) {
    struct Case {
        std::string text;
        int32_t x;
    };
    const Case cases[] = {
        {"menu", 225},
        {std::string(40, 'W'), -63},
        {"", 257},
        {"odd", 233},
    };
    for (const Case& c : cases) {
        int32_t used = 0;
        DrawAlone([&] { used = DrawBigText(-1, 10, c.text, 255); });
        EXPECT_EQ(used, c.x) << '"' << c.text << '"';
    }
    int32_t placed = 0;
    DrawAlone([&] { placed = DrawBigText(30, 10, "menu", 255); });
    EXPECT_EQ(placed, 30);
}

TEST_F(Fonts, SmallTextAlwaysReturnsZeroAndLeavesFilteringOff) {
    int32_t result = -5;
    DrawAlone([&] { result = DrawSmallText(-1, 10, "menu", 255); });
    EXPECT_EQ(result, 0);
    // The cursor block spans cell columns 3..19; drawn at 16 x 22 from x = 235
    // ("menu" centred with the 11-pixel advance) it covers about 1..12.
    DrawAlone([] { DrawSmallText(-1, 100, std::string(4, kCursorCharacter), 255); });
    EXPECT_NE(FramePixel(235 + 6, 110), 0u);
    EXPECT_EQ(FramePixel(235 - 2, 110), 0u);
    EXPECT_EQ(FramePixel(235 + 3 * 11 + 15, 110), 0u) << "the last block ends 11 pixels after the third";
    EXPECT_EQ(FramePixel(235 + 6, 100 + 23), 0u) << "drawn 22 pixels high";
}

// The frame must show exactly the sheet's cell pixels at the glyph's place:
// a build that cut the cells one pixel off, or a drawing that used the wrong
// advance, fails here.
void ExpectGlyphDrawnAt(const Frame& frame, int32_t g, int32_t left, int32_t top) {
    for (int32_t y = 0; y < 29; ++y) {
        for (int32_t x = 0; x < 23; ++x) {
            auto expected = static_cast<uint32_t>(SheetPixel(g, x, y));
            ASSERT_EQ(frame.At(left + x, top + y), expected) << "glyph " << g << " at " << x << "," << y;
        }
    }
}

TEST_F(Fonts, DrawnGlyphsMatchTheSheetCellsAndSpacesOnlyAdvance) {
    DrawAlone([] { DrawBigText(40, 50, "A B", 255); });
    Frame frame = LastFrame();
    ExpectGlyphDrawnAt(frame, GlyphIndex('A'), 40, 50);
    ExpectGlyphDrawnAt(frame, GlyphIndex('B'), 40 + 32, 50);
    for (int32_t x = 40 + 23; x < 40 + 32; ++x) {
        for (int32_t y = 50; y < 80; ++y) ASSERT_EQ(frame.At(x, y), 0u) << "the space drew at " << x << "," << y;
    }
}

// Every character from '!' to the cursor block draws its own cell of the
// sheet where it is placed, and drawn small the same ink fits a 16 x 22 box
// (a cell our sheet leaves empty draws nothing either way); big text takes
// 16 pixels a character, small text 11.
TEST_F(Fonts, EveryCharacterDrawsItsCellBigAndFillsASmallBox) {
    for (int32_t character = '!'; character <= kCursorCharacter; ++character) {
        const std::string text(1, static_cast<char>(character));
        ExpectGlyphDrawnAt(FrameOfOnly([&] { DrawBigText(40, 50, text, 255); }), GlyphIndex(text[0]), 40, 50);
        const Frame small = FrameOfOnly([&] { DrawSmallText(200, 50, text, 255); });
        ASSERT_EQ(Brightest(small, {200, 50, 16, 22}) > 0, CellHasInk(GlyphIndex(text[0]))) << text;
        for (const Box& outside :
             {Box{0, 0, 514, 50}, Box{0, 72, 514, 456}, Box{0, 50, 200, 22}, Box{216, 50, 298, 22}}) {
            ASSERT_EQ(Brightest(small, outside), 0) << text << " drawn small beyond its box";
        }
    }
    EXPECT_EQ(BigTextWidth("menu"), 64);
    EXPECT_EQ(SmallTextWidth("menu"), 44);
}

TEST_F(Fonts, CursorIsASolidBlockOverCellColumnsThreeToNineteen) {
    DrawAlone([] { DrawBigText(100, 200, std::string(1, kCursorCharacter), 255); });
    for (int32_t y = 200; y < 229; ++y) {
        for (int32_t x = 96; x < 128; ++x) {
            bool inside = x >= 100 + 2 && x <= 100 + 18;
            EXPECT_EQ(FramePixel(x, y) != 0u, inside) << x << "," << y;
        }
    }
    EXPECT_EQ(FramePixel(110, 229), 0u);
}

TEST_F(Fonts, CharactersWithoutAGlyphDrawNothingButKeepTheirAdvance) {
    DrawAlone([] { DrawBigText(40, 50, "\x01\xe9Z", 255); });
    Frame frame = LastFrame();
    ExpectGlyphDrawnAt(frame, GlyphIndex('Z'), 40 + 32, 50);
    for (int32_t x = 0; x < 40 + 32; ++x) ASSERT_EQ(frame.At(x, 60), 0u) << x;
}

TEST_F(Fonts, TextSpriteSizesFollowTheTextAndTheMode) {
    int32_t wide = RenderTextSprite(std::string(36, 'x'), kSpriteModeTexture, kEffectNone);
    EXPECT_EQ(SpriteWidth(wide), 576);
    EXPECT_EQ(SpriteHeight(wide), 30);
    EXPECT_EQ(TexturedSpriteWidth(wide), 576);
    EXPECT_EQ(TexturedSpriteHeight(wide), 30);
    int32_t plain = RenderTextSprite("ab", kSpriteModePlain, kEffectNone);
    EXPECT_NE(plain, wide);
    EXPECT_EQ(SpriteWidth(plain), 32);
    EXPECT_FALSE(TexturedSpriteExists(plain));
}

// Neighbouring cells overlap by 7 pixels: the later character's ink covers
// the earlier one's, and its black leaves the earlier one's ink in place.
TEST_F(Fonts, TextSpriteLaysCellsSixteenApartWithTransparentOverlap) {
    int32_t n = RenderTextSprite("W\x01W", kSpriteModePlain, kEffectNone);
    int32_t w = GlyphIndex('W');
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 48; ++x) {
            int32_t expected = kBlack;
            if (x < 23 && y < 29) expected = SheetPixel(w, x, y);
            if (x >= 32 && x < 55 && y < 29 && SheetPixel(w, x - 32, y) != kBlack) expected = SheetPixel(w, x - 32, y);
            ASSERT_EQ(SpritePixel(n, x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(Fonts, TextSpriteTakesTheColourEffect) {
    int32_t n = RenderTextSprite("Q", kSpriteModePlain, kEffectBlueTint);
    int32_t q = GlyphIndex('Q');
    int32_t tinted = 0;
    for (int32_t y = 0; y < 29; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            int32_t sheet = SheetPixel(q, x, y);
            EXPECT_EQ(SpritePixel(n, x, y), sheet == kBlack ? kBlack : ColourUnderEffect(sheet, kEffectBlueTint));
            tinted += sheet != kBlack ? 1 : 0;
        }
    }
    EXPECT_GT(tinted, 40);
}

TEST_F(Fonts, CreditLineIsTheSixthTitleItemSqueezedToItsBox) {
    const MenuItem& credit = game.gfx.menuItems[6];
    EXPECT_EQ(credit.x, 80);
    EXPECT_EQ(credit.y, 504);
    EXPECT_EQ(credit.width, 354);
    EXPECT_EQ(credit.height, 16);
    EXPECT_EQ(credit.alpha, 64);
    EXPECT_EQ(TexturedSpriteWidth(credit.sprite), 354);
    EXPECT_EQ(TexturedSpriteHeight(credit.sprite), 16);
    EXPECT_EQ(SpriteHeight(credit.sprite), 30);
    EXPECT_EQ(SpriteWidth(credit.sprite) % 16, 0);
}

}  // namespace
