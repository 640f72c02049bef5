// The drawing layer: copies, transparency, alpha, drawn size, primitives and
// resampling, read back from headless frames.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/objects.h"
#include "headless_game.h"
#include "platform/graphics.h"
#include "platform/test_control.h"

namespace {

// Each test gets a free picture number n and a back buffer cleared to black before it draws.
class Drawing : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        n = FirstFreeNumber();
        ClearBackBuffer(0);
    }

    uint32_t Presented(int32_t x, int32_t y) {
        // Presenting comes first, because FramePixel reads the last presented frame, not the back
        // buffer.
        PresentFrame(false);
        return FramePixel(x, y);
    }

    // A 4 x 1 sprite: black, grey 100, white, black.
    void MakeStripe(int32_t number) {
        // A new sprite starts black, so only pixels 1 and 2 need setting; pixels 0 and 3 stay
        // black.
        ASSERT_TRUE(CreateSprite(number, 4, 1, kSpriteModeTexture));
        SetSpritePixel(number, 1, 0, PackColour(100, 100, 100));
        SetSpritePixel(number, 2, 0, PackColour(255, 255, 255));
    }

    int32_t n = 0;
};

TEST_F(Drawing, KeyedCopiesSkipBlackAndOpaqueCopiesDoNot) {
    MakeStripe(n);
    // The blue fill lets a skipped black pixel show as blue, while a copied black one shows as 0.
    FillBox(0, 0, 20, 20, PackColour(0, 0, 200));
    CopySprite(n, 0, 0, true);
    CopySprite(n, 0, 5, false);
    PresentFrame(false);
    EXPECT_EQ(FramePixel(0, 0), static_cast<uint32_t>(PackColour(0, 0, 200)));
    EXPECT_EQ(FramePixel(1, 0), static_cast<uint32_t>(PackColour(100, 100, 100)));
    EXPECT_EQ(FramePixel(0, 5), 0u);
    EXPECT_EQ(FramePixel(2, 5), static_cast<uint32_t>(PackColour(255, 255, 255)));
}

TEST_F(Drawing, TexturedSpritesBlendWithTheirAlphaAndLeaveBlackOut) {
    MakeStripe(n);
    ASSERT_TRUE(CreateTexturedSprite(n, n));
    FillBox(0, 0, 20, 20, PackColour(0, 0, 200));
    DrawTexturedSprite(n, 0, 0, 255);
    DrawTexturedSprite(n, 0, 1, 128);
    PresentFrame(false);
    EXPECT_EQ(FramePixel(0, 0), static_cast<uint32_t>(PackColour(0, 0, 200))) << "black is transparent";
    EXPECT_EQ(FramePixel(2, 0), static_cast<uint32_t>(PackColour(255, 255, 255)));
    EXPECT_EQ(FramePixel(0, 1), static_cast<uint32_t>(PackColour(0, 0, 200)));
    // White at alpha 128 over blue 200 gives red about 255 * 128 / 255 = 128 and blue about 200 +
    // 55 / 2 = 228, within 2 for rounding.
    auto half = static_cast<int32_t>(FramePixel(2, 1));  // white at half over blue 200
    EXPECT_NEAR(ColourRed(half), 128, 2);
    EXPECT_NEAR(ColourBlue(half), 228, 2);
}

TEST_F(Drawing, ADrawnSizeStretchesAndATexturedSpriteFollowsItsSprite) {
    MakeStripe(n);
    ASSERT_TRUE(CreateTexturedSprite(n, n));
    // Stretching 4 x 1 to 40 x 10 gives every source pixel a 10 x 10 block, so source pixel 2
    // covers x 20 to 29 and y 0 to 9.
    SetTexturedSpriteSize(n, 40, 10);
    DrawTexturedSprite(n, 0, 0, 255);
    EXPECT_EQ(Presented(25, 9), static_cast<uint32_t>(PackColour(255, 255, 255))) << "cell 2 covers x 20..29";
    // The change is seen on the next draw without creating the textured sprite again.
    SetSpritePixel(n, 2, 0, PackColour(0, 255, 0));
    ClearBackBuffer(0);
    DrawTexturedSprite(n, 0, 0, 255);
    EXPECT_EQ(Presented(25, 9), static_cast<uint32_t>(PackColour(0, 255, 0)));
}

TEST_F(Drawing, AMagentaKeyLetsABlackOverlayCoverEverything) {
    ASSERT_TRUE(CreateSprite(n, 514, 528, kSpriteModeTexture));
    // With magenta as the key, the all-black sprite is no longer transparent and covers the grey
    // fill, so (300, 300) reads 0.
    SetSpriteColourKey(n, PackColour(255, 0, 255));
    ASSERT_TRUE(CreateTexturedSprite(n, n));
    FillBox(0, 0, 514, 528, PackColour(200, 200, 200));
    DrawTexturedSprite(n, 0, 0, 255);
    EXPECT_EQ(Presented(300, 300), 0u);
}

TEST_F(Drawing, TheVisibleRectangleSelectsWhatACopyTakes) {
    MakeStripe(n);
    int32_t target = n + 1;
    ASSERT_TRUE(CreateSprite(target, 3, 1, kSpriteModePlain));
    // The visible part is the grey and white pixels; the copy at x 0 writes grey and white, and
    // the copy at x 2 writes grey, its white falling past the 3-pixel width.
    SetSpriteVisibleRect(n, 1, 0, 2, 1);
    DrawIntoSprite(target);
    CopySprite(n, 0, 0, false);
    CopySprite(n, 2, 0, false);  // half of it falls off the right edge
    DrawIntoBackBuffer();
    EXPECT_EQ(SpritePixel(target, 0, 0), PackColour(100, 100, 100));
    EXPECT_EQ(SpritePixel(target, 1, 0), PackColour(255, 255, 255));
    EXPECT_EQ(SpritePixel(target, 2, 0), PackColour(100, 100, 100));
}

TEST_F(Drawing, PrimitivesDrawTheSameOnScreenAndIntoAnImage) {
    ASSERT_TRUE(CreateImage(n, 10, 10));
    DrawIntoImage(n);
    FillBox(0, 0, 10, 10, PackColour(0x11, 0x11, 0x11));
    OutlineBox(0, 0, 10, 10, PackColour(0x33, 0x33, 0x33));
    // Both ends of the line are drawn: x 2 to 7 is red and x 8 keeps the fill.
    DrawLine(2, 5, 7, 5, PackColour(255, 0, 0));
    DrawIntoBackBuffer();
    EXPECT_EQ(ImagePixel(n, 0, 0), PackColour(0x33, 0x33, 0x33));
    EXPECT_EQ(ImagePixel(n, 9, 9), PackColour(0x33, 0x33, 0x33));
    EXPECT_EQ(ImagePixel(n, 1, 1), PackColour(0x11, 0x11, 0x11));
    EXPECT_EQ(ImagePixel(n, 7, 5), PackColour(255, 0, 0));
    EXPECT_EQ(ImagePixel(n, 8, 5), PackColour(0x11, 0x11, 0x11));

    OutlineBox(10, 10, 10, 10, PackColour(0x33, 0x33, 0x33));
    DrawLine(12, 15, 17, 15, PackColour(255, 0, 0));
    PresentFrame(false);
    EXPECT_EQ(FramePixel(19, 19), static_cast<uint32_t>(PackColour(0x33, 0x33, 0x33)));
    // An outline at 10 with size 10 ends at 19, so (20, 20) stays black.
    EXPECT_EQ(FramePixel(20, 20), 0u);
    EXPECT_EQ(FramePixel(17, 15), static_cast<uint32_t>(PackColour(255, 0, 0)));
}

TEST_F(Drawing, SmoothResizeAveragesWhenShrinkingAndInterpolatesWhenGrowing) {
    ASSERT_TRUE(CreateImage(n, 4, 1));
    for (int32_t x = 0; x < 4; ++x) SetImagePixel(n, x, 0, PackColour(x * 60, 0, 0));
    // Red 0, 60, 120, 180 halved averages pairs: (0 + 60) / 2 = 30 and (120 + 180) / 2 = 150.
    ResizeImage(n, 2, 1);
    EXPECT_EQ(ImageWidth(n), 2);
    EXPECT_EQ(ColourRed(ImagePixel(n, 0, 0)), 30);
    EXPECT_EQ(ColourRed(ImagePixel(n, 1, 0)), 150);
    // Growing back keeps the edge values 30 and 150 and gives the pixels between them values in
    // between.
    ResizeImage(n, 4, 2);
    EXPECT_EQ(ImageHeight(n), 2);
    EXPECT_EQ(ColourRed(ImagePixel(n, 0, 1)), 30);
    EXPECT_EQ(ColourRed(ImagePixel(n, 3, 1)), 150);
    int32_t between = ColourRed(ImagePixel(n, 1, 0));
    EXPECT_GT(between, 30);
    EXPECT_LT(between, 150);
}

// A pass that draws exactly the frame on screen sends nothing to the window;
// any change of what is drawn, or of the pixels behind it, sends a frame.
TEST_F(Drawing, APassThatRepeatsTheFrameOnScreenIsNotDrawnAgain) {
    const auto white = static_cast<uint32_t>(PackColour(255, 255, 255));
    const auto green = static_cast<uint32_t>(PackColour(0, 255, 0));
    MakeStripe(n);
    ASSERT_TRUE(CreateTexturedSprite(n, n));
    auto drawPass = [this](int32_t secondRow) {
        ClearBackBuffer(0);
        DrawTexturedSprite(n, 0, 0, 255);
        if (secondRow > 0) DrawTexturedSprite(n, 0, secondRow, 255);
        PresentFrame(false);
    };
    // This pass differs from the cleared frame, so it is drawn; the second one repeats it.
    drawPass(0);  // after the clear of SetUp
    drawPass(0);
    const uint32_t drawn = DrawnFrameCount();
    const uint32_t presented = PresentedFrameCount();
    drawPass(0);
    drawPass(0);
    EXPECT_EQ(DrawnFrameCount(), drawn);
    // Two repeated passes are each counted as presented, but neither adds a drawn frame.
    EXPECT_EQ(PresentedFrameCount(), presented + 2);
    EXPECT_EQ(FramePixel(2, 0), white);

    // The draw calls are unchanged, but the sprite's pixel is different, so the frame is drawn.
    SetSpritePixel(n, 2, 0, PackColour(0, 255, 0));  // the same draws, other pixels
    drawPass(0);
    EXPECT_EQ(DrawnFrameCount(), drawn + 1);
    EXPECT_EQ(FramePixel(2, 0), green);

    drawPass(3);  // the frame on screen, and then one draw more
    EXPECT_EQ(DrawnFrameCount(), drawn + 2);
    EXPECT_EQ(FramePixel(2, 0), green);
    EXPECT_EQ(FramePixel(2, 3), green);

    // Pixels that change between two draws of one pass: the first draw keeps
    // what the sprite held when it was drawn.
    ClearBackBuffer(0);
    // This draw happens before the pixel turns white, so row 0 must still show green.
    DrawTexturedSprite(n, 0, 0, 255);
    SetSpritePixel(n, 2, 0, PackColour(255, 255, 255));
    DrawTexturedSprite(n, 0, 3, 255);
    PresentFrame(false);
    EXPECT_EQ(FramePixel(2, 0), green);
    EXPECT_EQ(FramePixel(2, 3), white);
}

TEST_F(Drawing, BadNumbersAndBadBitmapsAreRefusedQuietly) {
    // Numbers 0 and 65536 are refused.
    EXPECT_FALSE(CreateSprite(0, 4, 4, kSpriteModePlain));
    EXPECT_FALSE(CreateSprite(65536, 4, 4, kSpriteModePlain));
    EXPECT_FALSE(CreateTexturedSprite(n, n)) << "no sprite under that number";
    const uint8_t garbage[] = {'B', 'M', 1, 2, 3};
    EXPECT_FALSE(LoadImageFromBmp(n, garbage, sizeof garbage));
    EXPECT_FALSE(ImageExists(n));
    // These calls use a number with nothing under it; they draw nothing, and reading its pixel
    // gives 0.
    CopySprite(n, 0, 0, true);
    DrawTexturedSprite(n, 0, 0, 255);
    EXPECT_EQ(SpritePixel(n, 0, 0), 0);
}

}  // namespace
