/*
 * Builds, once at start-up, the pictures that the title screen, the board and the background draw
 * from, and stores every object number in game.gfx. Each builder takes its numbers through
 * BuildSprite or FirstFreeNumber, which always gives the lowest number not yet used. In
 * BuildBackground the number for layer 2 stays free until CreateSprite in BuildTurnedCopy claims
 * it, so nothing may be built between those two steps.
 */
#include "gfx/builders.h"

#include "gfx/animated.h"
#include "gfx/objects.h"
#include "gfx/picture_assets.h"
#include "platform/graphics.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kLogoY = 16;
constexpr int32_t kFirstItemY = 160;
constexpr int32_t kItemGap = 1;
constexpr int32_t kItemRestingAlpha = 128;
constexpr int32_t kItemStepInterval = 16;

constexpr float kLayer1Speed = 0.5f;
constexpr float kLayer2Slowdown = 1.95f;
constexpr int32_t kHalfTurn = 3;

// Returns the y below the item, where the next one goes.
int32_t BuildMenuItem(int32_t item, int32_t y) {
    MenuItem& entry = game.gfx.menuItems[static_cast<size_t>(item)];
    entry.sprite = BuildSprite(MenuPicture(item), kSpriteModeTexture, kEffectNone);
    entry.width = ImageWidth(entry.sprite);
    entry.height = ImageHeight(entry.sprite);
    // Centres the item: on a 640-wide surface, a 200-wide picture gets x = 320 - 100 = 220.
    entry.x = game.surfaceWidth / 2 - entry.width / 2;
    entry.y = y;
    entry.alpha = kItemRestingAlpha;
    entry.interval = kItemStepInterval;
    entry.lastStep = 0;
    // An item at y 160 that is 40 high puts the next item at 201.
    return y + entry.height + kItemGap;
}

// A textured sprite stretched over the whole surface.
void CoverSurface(int32_t n) { SetTexturedSpriteSize(n, game.surfaceWidth, game.surfaceHeight); }

// The second layer is the first one turned by a half-turn, so the two never
// line up while they scroll past each other.
void BuildTurnedCopy(int32_t n, int32_t layer1) {
    // The new sprite is the same size as layer 1, so the copy at 0, 0 fills it exactly. The flip
    // and the textured sprite are made only after drawing has gone back to the back buffer.
    CreateSprite(n, SpriteWidth(layer1), SpriteHeight(layer1), kSpriteModeTexture);
    DrawIntoSprite(n);
    CopySprite(layer1, 0, 0, false);
    DrawIntoBackBuffer();
    MirrorSprite(n, kHalfTurn);
    CreateTexturedSprite(n, n);
}

}  // namespace

void BuildStoneSets() {
    int32_t count = 0;
    for (AssetBytes picture : StonePictures()) {
        // Stops at the first empty picture or when the arrays are full. Each set gets a plain and
        // a blue-tinted sprite at the same index.
        if (picture.empty() || count == kStoneSetCapacity) break;
        auto k = static_cast<size_t>(count);
        game.gfx.stonePictures[k] = BuildSprite(picture, kSpriteModeTexture, kEffectNone);
        game.gfx.tintedPictures[k] = BuildSprite(picture, kSpriteModeTexture, kEffectBlueTint);
        ++count;
    }
    // This is -1 when no stone picture was built.
    game.gfx.lastStoneSet = count - 1;
}

void BuildTitlePictures() {
    GfxState& gfx = game.gfx;
    gfx.logo = BuildSprite(LogoPicture(), kSpriteModeTexture, kEffectNone);
    gfx.logoX = game.surfaceWidth / 2 - SpriteWidth(gfx.logo) / 2;
    gfx.logoY = kLogoY;
    int32_t y = kFirstItemY;
    for (int32_t item = 1; item <= kMenuItemCount; ++item) y = BuildMenuItem(item, y);
    game.flow.labelText = "menu";
}

void BuildBackground() {
    BackgroundLayers& background = game.gfx.background;
    background.speed1 = kLayer1Speed;
    background.layer1 = BuildSprite(BackgroundPicture(), kSpriteModeTexture, kEffectNone);
    CoverSurface(background.layer1);
    background.layer2 = FirstFreeNumber();
    // 0.5 / 1.95 is about 0.256 pixels per pass, so layer 2 drifts at about half the speed of
    // layer 1.
    background.speed2 = background.speed1 / kLayer2Slowdown;
    BuildTurnedCopy(background.layer2, background.layer1);
    CoverSurface(background.layer2);
    PresetPulse(background.pulse, 144, 1, 30, 104, 144, true);
}
