// The floor that the desktop figures are measured against: a bare SDL2
// program that does what any SDL game must do and nothing more. It opens a
// 514 x 528 window with the default renderer (hidden until the renderer
// exists, as the game does), then presents a cleared frame each pass and
// waits 15 ms between passes, until the window is closed.
//
//     floor_window                run until closed
//     floor_window --background   the same, with two layers like the game's
//                                 background drawn over the cleared frame
//     floor_window --which        print the renderer in use and leave
//
// With --background it tells what two scrolling full-window layers cost by
// themselves: a 128 x 128 texture stretched over the window twice per layer,
// blended at about half opacity, moving half a pixel and a quarter pixel
// per pass in opposite directions.
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 514;
constexpr int kHeight = 528;
constexpr Uint32 kPassWaitMs = 15;

using GetStringFunction = const unsigned char* (*)(unsigned int);
constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER

// Names the renderer, and for OpenGL the driver behind it (llvmpipe is
// Mesa's software rasteriser).
void PrintRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const char* driver = "";
    if (std::strncmp(info.name, "opengl", 6) == 0) {
        auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
        if (name != nullptr) driver = reinterpret_cast<const char*>(name);
    }
    std::printf("%s%s%s\n", info.name, *driver != 0 ? ", " : "", driver);
}

struct Layers {
    SDL_Texture* texture = nullptr;
    float position1 = 0.0f;
    float position2 = 0.0f;
};

Layers MakeLayers(SDL_Renderer* renderer) {
    constexpr int kSide = 128;
    Layers layers;
    layers.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    static Uint32 pixels[kSide * kSide];
    Uint32 noise = 12345;
    for (Uint32& pixel : pixels) {
        noise = noise * 1103515245u + 12345u;
        const Uint32 grey = 40 + (noise >> 24) % 160;
        pixel = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
    SDL_UpdateTexture(layers.texture, nullptr, pixels, kSide * 4);
    SDL_SetTextureBlendMode(layers.texture, SDL_BLENDMODE_BLEND);
    return layers;
}

void DrawLayer(SDL_Renderer* renderer, SDL_Texture* texture, int y, int alpha) {
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
    const SDL_Rect first{0, y, kWidth, kHeight};
    const SDL_Rect second{0, y < 0 ? y + kHeight : y - kHeight, kWidth, kHeight};
    SDL_RenderCopy(renderer, texture, nullptr, &first);
    SDL_RenderCopy(renderer, texture, nullptr, &second);
}

void DrawLayers(SDL_Renderer* renderer, Layers& layers) {
    layers.position1 -= 0.5f;
    if (layers.position1 <= -kHeight) layers.position1 = 0.0f;
    layers.position2 += 0.25641024f;
    if (layers.position2 >= kHeight) layers.position2 = 0.0f;
    DrawLayer(renderer, layers.texture, static_cast<int>(layers.position1), 128);
    DrawLayer(renderer, layers.texture, static_cast<int>(layers.position2), 130);
}

bool CloseRequested() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool which = argc > 1 && std::strcmp(argv[1], "--which") == 0;
    const bool background = argc > 1 && std::strcmp(argv[1], "--background") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    if (which) {
        PrintRenderer(renderer);
    } else {
        SDL_ShowWindow(window);
        Layers layers = background ? MakeLayers(renderer) : Layers{};
        while (!CloseRequested()) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            if (layers.texture != nullptr) DrawLayers(renderer, layers);
            SDL_RenderPresent(renderer);
            SDL_Delay(kPassWaitMs);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
