// The floor that the desktop figures are measured against: a bare SDL2
// program that does what any SDL game must do and nothing more. It opens a
// 514 x 528 window with the default renderer (hidden until the renderer
// exists, as the game does), then presents a cleared frame each pass and
// waits 15 ms between passes, until the window is closed.
//
//     floor_window            run until closed
//     floor_window --which    print the renderer in use and leave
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
        while (!CloseRequested()) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
            SDL_Delay(kPassWaitMs);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
