// Renders the game's pictures and lettering headless into PNG files for a
// person to judge the assets by: pages of text in both fonts, the background
// alone, the stones of every set plain and tinted, and a full board of every
// stone set. (The screens themselves are rendered by the test suite, into
// build/test-output.)
//
//     render_gallery OUTPUT_FOLDER
//
// It starts the real game (every picture built as at start-up) and draws each
// page with the game's own text and stone operations.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "gfx/background.h"
#include "gfx/fonts.h"
#include "gfx/objects.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/test_control.h"
#include "platform/utf8_paths.h"
#include "state/game_state.h"

namespace {

std::filesystem::path outputFolder;

struct Page {
    const char* name;
    void (*draw)();
};

void DrawMenuLabel() { DrawBigText(-1, game.surfaceHeight - 28, game.flow.labelText, 160); }

// A 26 x 26 board as the last chapters show it, with a lit cursor square,
// one found square and the grid lines.
void DrawBoard(int32_t stoneSet) {
    constexpr int32_t kCells = 26;
    constexpr int32_t kOriginX = 49;
    constexpr int32_t kOriginY = 8;
    int32_t stone = game.gfx.stonePictures[static_cast<size_t>(stoneSet)];
    int32_t tinted = game.gfx.tintedPictures[static_cast<size_t>(stoneSet)];
    SeedRandom(static_cast<uint32_t>(77 + stoneSet));
    OutlineBox(kOriginX, kOriginY, kCells * 16, kCells * 16, PackColour(0x33, 0x33, 0x33));
    for (int32_t i = 1; i < kCells; ++i) {
        DrawLine(kOriginX, kOriginY + i * 16, kOriginX + kCells * 16 - 1, kOriginY + i * 16,
                 PackColour(0x33, 0x33, 0x33));
        DrawLine(kOriginX + i * 16, kOriginY, kOriginX + i * 16, kOriginY + kCells * 16 - 1,
                 PackColour(0x33, 0x33, 0x33));
    }
    for (int32_t q = 0; q < kCells; ++q) {
        for (int32_t p = 0; p < kCells; ++p) {
            if (RandomInt(1) == 0) continue;
            bool lit = (p >= 5 && p < 9 && q >= 6 && q < 10) || (p >= 17 && p < 21 && q >= 15 && q < 19);
            int32_t x = kOriginX + p * 16;
            int32_t y = kOriginY + q * 16;
            DrawTexturedSprite(stone, x, y, lit ? 255 : 160);
            if (lit) DrawTexturedSprite(tinted, x, y, 255);
        }
    }
    OutlineBox(kOriginX + 5 * 16, kOriginY + 6 * 16, 64, 64, PackColour(255, 255, 255));
    DrawBigText(-1, 436, "87", 255);
    DrawSmallText(8, 6, "Chapter 38", 96);
    DrawSmallText(game.surfaceWidth - 9 * 11 - 8, 6, "90 Wired", 96);
    DrawBigText(60, 470, "Score 48210", 255);
    DrawMenuLabel();
}

void DrawAlphabet(int32_t y, bool small) {
    const char* lines[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789 !%()*+-./:<=>?"};
    for (const char* line : lines) {
        if (small) {
            DrawSmallText(-1, y, line, 255);
            y += 24;
        } else {
            DrawBigText(-1, y, line, 255);
            y += 32;
        }
    }
}

void DrawFontPage() {
    DrawAlphabet(16, false);
    DrawAlphabet(130, true);
    DrawBigText(-1, 220, "Chapter 12", 255);
    DrawBigText(-1, 252, "Quick Solve +5", 128);
    DrawSmallText(-1, 290, "The quick brown fox jumps over the lazy dog.", 255);
    DrawSmallText(-1, 314, "Sphinx of black quartz, judge my vow: 42% (7/9)", 200);
    DrawSmallText(-1, 338, "  1. Halvendor    4000   0 10-03-09 11:30:12 ", 255);
    DrawBigText(-1, 370, "GAME OVER", 255);
    DrawBigText(-1, 410, "60 Seconds  90 Wired", 255);
    DrawSmallText(-1, 450, "faded text at alpha 96", 96);
    DrawMenuLabel();
}

void DrawBackgroundOnly() {}

// A magnified view of one stone: a second textured sprite on its sprite,
// drawn larger, so a person can judge the pixels.
void DrawMagnified(int32_t sprite, int32_t x, int32_t y, int32_t scale) {
    int32_t view = FirstFreeNumber();
    CreateTexturedSprite(view, sprite);
    SetTexturedSpriteSize(view, SpriteWidth(sprite) * scale, SpriteHeight(sprite) * scale);
    DrawTexturedSprite(view, x, y, 255);
    FreeTexturedSprite(view);
}

// The stones of every set, plain and tinted, at their size and magnified.
void DrawStoneShelf() {
    for (int32_t k = 0; k <= game.gfx.lastStoneSet; ++k) {
        int32_t stone = game.gfx.stonePictures[static_cast<size_t>(k)];
        int32_t tinted = game.gfx.tintedPictures[static_cast<size_t>(k)];
        int32_t x = 16 + k * 62;
        DrawTexturedSprite(stone, x, 24, 255);
        DrawTexturedSprite(stone, x + 20, 24, 160);
        DrawTexturedSprite(tinted, x, 44, 255);
        DrawTexturedSprite(tinted, x + 20, 44, 128);
        DrawMagnified(stone, x, 80, 3);
        DrawMagnified(tinted, x, 140, 3);
    }
    DrawSmallText(-1, 220, "plain 255 and 160, tinted 255 and 128", 200);
}

void RenderPage(const char* name, void (*draw)(), bool background) {
    ClearBackBuffer(0);
    BeginTexturedPass();
    if (background) DrawBackground();
    draw();
    EndTexturedPass();
    PresentFrame(false);
    std::string path = (outputFolder / (std::string(name) + ".png")).string();
    if (!SaveFrameAsPng(path)) std::fprintf(stderr, "render_gallery: could not write %s\n", path.c_str());
}

// Runs the background on for a while, so its layers are caught mid-way.
void AdvanceBackground(int32_t passes) {
    ClearBackBuffer(0);
    for (int32_t i = 0; i < passes; ++i) {
        AdvanceTestClock(16);
        DrawBackground();
    }
}

// The game reads and writes its settings file in the folder it starts in;
// a scratch folder keeps the gallery from touching a player's file.
std::filesystem::path EnterScratchFolder() {
    const std::filesystem::path folder = PathFromUtf8(MakeScratchFolder("quorel-gallery"));
    if (!folder.empty()) std::filesystem::current_path(folder);
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_gallery OUTPUT_FOLDER\n");
        return 2;
    }
    outputFolder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(outputFolder);
    std::filesystem::path scratch = EnterScratchFolder();
    SetTestClock(1000);
    SeedRandom(1);
    std::string error;
    if (!StartUp(true, error)) {
        std::fprintf(stderr, "render_gallery: %s\n", error.c_str());
        return 1;
    }
    CaptureFrames(true);
    AdvanceBackground(300);
    const std::vector<Page> pages = {{"fonts", DrawFontPage}, {"background", DrawBackgroundOnly}};
    for (const Page& page : pages) RenderPage(page.name, page.draw, true);
    RenderPage("fonts_on_black", DrawFontPage, false);
    RenderPage("stones_on_black", DrawStoneShelf, false);
    static int32_t boardSet = 0;
    for (boardSet = 0; boardSet <= game.gfx.lastStoneSet; ++boardSet) {
        RenderPage(("board" + std::to_string(boardSet)).c_str(), [] { DrawBoard(boardSet); }, true);
    }
    ShutDown();
    std::error_code ignored;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
    return 0;
}
