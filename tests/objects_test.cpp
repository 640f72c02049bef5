// Object numbers shared by images, sprites and textured sprites, pictures
// built from embedded bitmaps, and the colour effects.
#include <gtest/gtest.h>

#include <vector>

#include "bmp_fixture.h"
#include "gfx/objects.h"
#include "headless_game.h"
#include "platform/graphics.h"

namespace {

using ObjectNumbers = HeadlessGame;

// Row-major grey levels of i * 7 mod 256, so every pixel in a small picture differs: a 3 x 3
// picture gets 0, 7, 14 up to 56.
std::vector<uint8_t> Gradient(int32_t width, int32_t height) {
    std::vector<uint8_t> levels;
    for (int32_t i = 0; i < width * height; ++i) levels.push_back(static_cast<uint8_t>(i * 7 % 256));
    return levels;
}

TEST_F(ObjectNumbers, ANumberIsFreeOnlyWhenNoTableUsesIt) {
    int32_t first = FirstFreeNumber();
    ASSERT_TRUE(CreateImage(first, 4, 4));
    // Creating an image under first makes that number taken, so the lowest free number moves up by
    // one.
    EXPECT_EQ(FirstFreeNumber(), first + 1);
    ASSERT_TRUE(CreateSprite(first + 1, 4, 4, kSpriteModeTexture));
    ASSERT_TRUE(CreateTexturedSprite(first + 2, first + 1));
    // The textured sprite takes its own number, first + 2, while it is built from the sprite under
    // first + 1.
    EXPECT_EQ(FirstFreeNumber(), first + 3);
    FreeSprite(first + 1);
    // The textured sprite keeps first + 2 even though its source sprite is gone.
    EXPECT_EQ(FirstFreeNumber(), first + 1) << "only the sprite held that number";
    FreeNumber(first + 2);
    FreeNumber(first);
    EXPECT_EQ(FirstFreeNumber(), first);
}

// BuildSprite fills image, sprite and textured sprite under n, so each of the three tables must be
// checked after the free.
TEST_F(ObjectNumbers, FreeNumberZeroFreesNothingAndMinusOneFreesEverything) {
    int32_t n = BuildSprite(MakeGreyBmp(3, 3, Gradient(3, 3)), kSpriteModeTexture, kEffectNone);
    FreeNumber(0);
    EXPECT_TRUE(TexturedSpriteExists(n));
    FreeNumber(-1);
    EXPECT_FALSE(ImageExists(n));
    EXPECT_FALSE(SpriteExists(n));
    EXPECT_FALSE(TexturedSpriteExists(n));
    // After everything is freed, the lowest free number is 1, so number 0 is never handed out.
    EXPECT_EQ(FirstFreeNumber(), 1);
}

// Each pixel of the sprite and of the image must equal the grey level the bitmap gave it at that
// place.
TEST_F(ObjectNumbers, BuildSpriteKeepsImageSpriteAndTexturedSpriteUnderOneNumber) {
    std::vector<uint8_t> levels = Gradient(5, 3);
    int32_t n = BuildSprite(MakeGreyBmp(5, 3, levels), kSpriteModeTexture, kEffectNone);
    ASSERT_TRUE(ImageExists(n));
    ASSERT_TRUE(SpriteExists(n));
    ASSERT_TRUE(TexturedSpriteExists(n));
    EXPECT_EQ(SpriteWidth(n), 5);
    EXPECT_EQ(SpriteHeight(n), 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            int32_t level = levels[static_cast<size_t>(y * 5 + x)];
            EXPECT_EQ(SpritePixel(n, x, y), PackColour(level, level, level)) << x << "," << y;
            EXPECT_EQ(ImagePixel(n, x, y), SpritePixel(n, x, y));
        }
    }
    int32_t plain = BuildSprite(MakeGreyBmp(2, 2, {1, 2, 3, 4}), kSpriteModePlain, kEffectNone);
    // The next build takes the next free number.
    EXPECT_EQ(plain, n + 1);
    EXPECT_TRUE(SpriteExists(plain));
    EXPECT_FALSE(TexturedSpriteExists(plain)) << "only texture-capable sprites get a textured sprite";
}

// Each case puts its colour at (0, 0) and leaves (1, 0) black. Blue tint keeps blue and lowers red
// and green, as in 100,200,50 becoming 65,156,50. The other effects keep or clear whole channels.
// Effect 9 has no case of its own and leaves the pixel as it was.
TEST_F(ObjectNumbers, ColourEffectsChangeOnlyNonBlackPixels) {
    struct Case {
        int32_t effect;
        int32_t before;
        int32_t after;
    };
    const std::vector<Case> cases{
        {kEffectBlueTint, PackColour(100, 200, 50), PackColour(65, 156, 50)},
        {kEffectBlueTint, PackColour(255, 255, 255), PackColour(166, 199, 255)},
        {kEffectRedOnly, PackColour(0, 200, 0), PackColour(0, 0, 0)},
        {kEffectRedOnly, PackColour(10, 20, 30), PackColour(10, 0, 0)},
        {kEffectGreenOnly, PackColour(10, 20, 30), PackColour(0, 20, 0)},
        {kEffectBlueOnly, PackColour(10, 20, 30), PackColour(0, 0, 30)},
        {kEffectNoBlue, PackColour(10, 20, 30), PackColour(10, 20, 0)},
        {kEffectNoGreen, PackColour(10, 20, 30), PackColour(10, 0, 30)},
        {kEffectUnchanged, PackColour(10, 20, 30), PackColour(10, 20, 30)},
        {9, PackColour(10, 20, 30), PackColour(10, 20, 30)},
    };
    // The same number is used for every case, so each case creates its image under n again before
    // it applies its effect.
    int32_t n = FirstFreeNumber();
    for (const Case& c : cases) {
        ASSERT_TRUE(CreateImage(n, 2, 1));
        SetImagePixel(n, 0, 0, c.before);
        ApplyColourEffect(n, c.effect, 0);
        EXPECT_EQ(ImagePixel(n, 0, 0), c.after) << "effect " << c.effect;
        EXPECT_EQ(ImagePixel(n, 1, 0), 0) << "black stays black under effect " << c.effect;
    }
    FreeNumber(n);
    ApplyColourEffect(n, kEffectBlueTint, 0);  // nothing there: nothing happens
    EXPECT_FALSE(ImageExists(n));
}

TEST_F(ObjectNumbers, ColourEffectTargetsTheSpriteOrTheImage) {
    int32_t n = BuildSprite(MakeGreyBmp(1, 1, {200}), kSpriteModeTexture, kEffectNone);
    // With a last argument of 1 the effect reaches only the sprite, and the image keeps its grey
    // 200.
    ApplyColourEffect(n, kEffectRedOnly, 1);
    EXPECT_EQ(SpritePixel(n, 0, 0), PackColour(200, 0, 0));
    EXPECT_EQ(ImagePixel(n, 0, 0), PackColour(200, 200, 200));
    int32_t tinted = BuildSprite(MakeGreyBmp(1, 1, {200}), kSpriteModeTexture, kEffectBlueTint);
    EXPECT_EQ(SpritePixel(tinted, 0, 0), PackColour(130, 156, 200)) << "the builder tints the image before copying";
}

// Flag 3 turns the 3 x 2 picture 1..6 into 6..1. Flag 1 applied to that mirrors row 0 from 6,5,4
// to 4,5,6, so pixel (0, 0) reads 4. The pictures are grey, so the red channel is the level.
TEST_F(ObjectNumbers, MirrorFlagsThreeTurnThePictureByAHalfTurn) {
    int32_t n = BuildSprite(MakeGreyBmp(3, 2, {1, 2, 3, 4, 5, 6}), kSpriteModeTexture, kEffectNone);
    MirrorSprite(n, 3);
    std::vector<int32_t> turned;
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) turned.push_back(ColourRed(SpritePixel(n, x, y)));
    }
    EXPECT_EQ(turned, (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
    MirrorSprite(n, 1);
    EXPECT_EQ(ColourRed(SpritePixel(n, 0, 0)), 4) << "flag 1 alone mirrors left to right";
}

}  // namespace
