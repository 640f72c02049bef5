// The embedded pictures and what the start-up builders make of them: the
// font sheet's layout, the stone sets, the title pictures and the two
// background layers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gfx/fonts.h"
#include "gfx/objects.h"
#include "gfx/picture_assets.h"
#include "headless_game.h"
#include "platform/graphics.h"

namespace {

using Pictures = HeadlessGame;

// Black is packed colour 0; these tests count it as no ink, and it is what a freshly made picture
// holds.
constexpr int32_t kBlack = 0;

// Grey means equal red, green and blue channels, the only kind of colour the embedded pictures are
// checked to contain.
bool IsGrey(int32_t colour) {
    return ColourRed(colour) == ColourGreen(colour) && ColourGreen(colour) == ColourBlue(colour);
}

// Pixels are read row by row, left to right within each row, so the vectors of two pictures
// compare pixel for pixel.
std::vector<int32_t> ImagePixels(int32_t n) {
    std::vector<int32_t> pixels;
    for (int32_t y = 0; y < ImageHeight(n); ++y) {
        for (int32_t x = 0; x < ImageWidth(n); ++x) pixels.push_back(ImagePixel(n, x, y));
    }
    return pixels;
}

// Each embedded BMP is decoded into one free picture number, checked for its size, for holding
// only greys and for at least one non-black pixel, and then freed.
TEST_F(Pictures, EveryEmbeddedPictureDecodesAtItsSizeInGreys) {
    struct Case {
        std::string name;
        AssetBytes bytes;
        int32_t width;
        int32_t height;
    };
    std::vector<Case> cases = {
        {"font", FontPicture(), 793, 91},
        {"background", BackgroundPicture(), 128, 128},
        {"logo", LogoPicture(), 441, 125},
    };
    for (int32_t i = 1; i <= 5; ++i) cases.push_back({"menu" + std::to_string(i), MenuPicture(i), 181, 51});
    for (int32_t k = 0; k < 8; ++k) {
        // The first seven stone pictures are 16 pixels square and the eighth is 15: k = 7 gives
        // side 15.
        int32_t side = k < 7 ? 16 : 15;
        cases.push_back({"stone" + std::to_string(k), StonePictures()[static_cast<size_t>(k)], side, side});
    }
    int32_t n = FirstFreeNumber();
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadImageFromBmp(n, c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(ImageWidth(n), c.width) << c.name;
        EXPECT_EQ(ImageHeight(n), c.height) << c.name;
        int32_t visible = 0;
        for (int32_t colour : ImagePixels(n)) {
            ASSERT_TRUE(IsGrey(colour)) << c.name;
            visible += colour != kBlack ? 1 : 0;
        }
        EXPECT_GT(visible, 0) << c.name << " shows nothing";
        // Freeing at the end of each case leaves the same number free for the next load.
        FreeImage(n);
    }
    // An empty entry at index 8 marks where the list of stone pictures stops.
    EXPECT_TRUE(StonePictures()[8].empty()) << "the stone list ends after eight pictures";
}

// Layer one is checked to hold no pixel of packed colour 0, the colour that textured drawing
// leaves out.
TEST_F(Pictures, BackgroundTextureHasNoTransparentPixel) {
    for (int32_t colour : ImagePixels(game.gfx.background.layer1)) ASSERT_NE(colour, kBlack);
}

// Unlike a glyph's 23 x 29 ink area, this checks the whole 24 x 30 cell, its spacing column and
// row included; glyph 33 starts the second row at x 0, y 30.
bool CellIsBlank(int32_t g) {
    int32_t left = (g % 33) * 24;
    int32_t top = (g / 33) * 30;
    for (int32_t y = top; y < top + 30; ++y) {
        for (int32_t x = left; x < left + 24; ++x) {
            if (ImagePixel(game.gfx.fontSheet, x, y) != kBlack) return false;
        }
    }
    return true;
}

TEST_F(Pictures, FontSheetKeepsItsSpacingAndInksExactlyTheListedCharacters) {
    int32_t sheet = game.gfx.fontSheet;
    // Every pixel on a column that is a multiple of 24, or on a row that is a multiple of 30, must
    // be black; 793 = 33 * 24 + 1 and 91 = 3 * 30 + 1 close the grid on both sides.
    for (int32_t x = 0; x < 793; ++x) {
        for (int32_t y = 0; y < 91; ++y) {
            if (x % 24 != 0 && y % 30 != 0) continue;
            ASSERT_EQ(ImagePixel(sheet, x, y), kBlack) << "spacing at " << x << "," << y;
        }
    }
    const std::string inked = "!%()*+-./:<=>?0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\x7f";
    for (int32_t g = 0; g < 99; ++g) {
        // Glyph g stands for character code g + 32, so glyph 1 is '!' and must be inked; codes of
        // 128 and beyond, glyphs 96 to 98, are never listed and must stay blank.
        bool listed = g + 32 < 128 && inked.find(static_cast<char>(g + 32)) != std::string::npos;
        EXPECT_EQ(CellIsBlank(g), !listed) << "character code " << g + 32;
    }
}

// The arrows must point the way they are used: ink of "<" gathers to the
// right of its tip, ink of ">" to the left.
TEST_F(Pictures, ArrowGlyphsAreTrianglesPointingLeftAndRight) {
    auto inkInColumn = [](char c, int32_t x) {
        int32_t g = GlyphIndex(c);
        int32_t count = 0;
        // Row 0 of a cell is spacing, so the count starts at row 1.
        for (int32_t y = 1; y < 30; ++y) {
            count += ImagePixel(game.gfx.fontSheet, (g % 33) * 24 + x, (g / 33) * 30 + y) != kBlack ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(inkInColumn('<', 15), 3 * inkInColumn('<', 4));
    EXPECT_GT(inkInColumn('>', 4), 3 * inkInColumn('>', 15));
}

TEST_F(Pictures, TitleItemsStackBelowTheCentredLogo) {
    const GfxState& gfx = game.gfx;
    EXPECT_EQ(gfx.logoX, 37);
    EXPECT_EQ(gfx.logoY, 16);
    EXPECT_EQ(TexturedSpriteWidth(gfx.logo), 441);
    EXPECT_EQ(TexturedSpriteHeight(gfx.logo), 125);
    // The five items sit 52 pixels apart, one item height of 51 plus one, so item 5 ends at 368 +
    // 51 = 419.
    const int32_t rows[] = {160, 212, 264, 316, 368};
    // Seeding the set with the logo makes a size of 6 mean that the logo and all five items have
    // different numbers.
    std::set<int32_t> sprites{gfx.logo};
    for (int32_t i = 1; i <= 5; ++i) {
        const MenuItem& item = gfx.menuItems[static_cast<size_t>(i)];
        EXPECT_EQ(item.x, 167) << i;
        EXPECT_EQ(item.y, rows[i - 1]) << i;
        EXPECT_EQ(item.width, 181) << i;
        EXPECT_EQ(item.height, 51) << i;
        EXPECT_EQ(item.alpha, 128) << i;
        EXPECT_EQ(item.interval, 16) << i;
        EXPECT_EQ(item.lastStep, 0) << i;
        EXPECT_TRUE(TexturedSpriteExists(item.sprite)) << i;
        sprites.insert(item.sprite);
    }
    EXPECT_EQ(sprites.size(), 6u) << "every picture has its own number";
    EXPECT_EQ(gfx.menuItems[5].y + gfx.menuItems[5].height, 419);
    EXPECT_EQ(game.flow.labelText, "menu");
}

std::vector<int32_t> SpritePixels(int32_t n) {
    std::vector<int32_t> pixels;
    for (int32_t y = 0; y < SpriteHeight(n); ++y) {
        for (int32_t x = 0; x < SpriteWidth(n); ++x) pixels.push_back(SpritePixel(n, x, y));
    }
    return pixels;
}

TEST_F(Pictures, EightStoneSetsEachWithItsBlueTintedTwin) {
    const GfxState& gfx = game.gfx;
    // Index 7 is the last of the eight sets.
    EXPECT_EQ(gfx.lastStoneSet, 7);
    std::set<std::vector<int32_t>> looks;
    for (size_t k = 0; k < 8; ++k) {
        int32_t stone = gfx.stonePictures[k];
        int32_t tinted = gfx.tintedPictures[k];
        ASSERT_TRUE(TexturedSpriteExists(stone)) << k;
        ASSERT_TRUE(TexturedSpriteExists(tinted)) << k;
        EXPECT_EQ(SpriteWidth(stone), k < 7 ? 16 : 15) << k;
        std::vector<int32_t> plain = SpritePixels(stone);
        std::vector<int32_t> blue = SpritePixels(tinted);
        ASSERT_EQ(plain.size(), blue.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            // Black stays black in the tinted twin; every other pixel must equal the stone's
            // colour under the blue tint effect.
            ASSERT_EQ(blue[i], plain[i] == kBlack ? kBlack : ColourUnderEffect(plain[i], kEffectBlueTint)) << k;
        }
        looks.insert(plain);
    }
    // Eight distinct pixel vectors in the set mean no two stone pictures are identical.
    EXPECT_EQ(looks.size(), 8u) << "no two stone sets look the same";
}

TEST_F(Pictures, SecondBackgroundLayerIsTheFirstTurnedByAHalfTurn) {
    const BackgroundLayers& background = game.gfx.background;
    ASSERT_NE(background.layer1, background.layer2);
    for (int32_t y = 0; y < 128; ++y) {
        for (int32_t x = 0; x < 128; ++x) {
            // Pixel (x, y) of layer two equals layer one at (127 - x, 127 - y), a half turn of the
            // 128 x 128 tile; both are then drawn at 514 x 528.
            ASSERT_EQ(SpritePixel(background.layer2, x, y), SpritePixel(background.layer1, 127 - x, 127 - y));
        }
    }
    for (int32_t layer : {background.layer1, background.layer2}) {
        EXPECT_EQ(TexturedSpriteWidth(layer), 514);
        EXPECT_EQ(TexturedSpriteHeight(layer), 528);
    }
    EXPECT_TRUE(ImageExists(background.layer1));
    EXPECT_EQ(background.speed1, 0.5f);
    EXPECT_EQ(background.speed2, 0.25641024f);
    const PulseValue& pulse = background.pulse;
    EXPECT_EQ(pulse.value, 144);
    EXPECT_EQ(pulse.step, 1);
    EXPECT_EQ(pulse.interval, 30);
    EXPECT_EQ(pulse.minimum, 104);
    EXPECT_EQ(pulse.maximum, 144);
    EXPECT_EQ(pulse.bounce, 1);
    EXPECT_EQ(pulse.running, 1);
}

}  // namespace
