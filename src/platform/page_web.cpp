// The game's side of the page around it (web/page_*.js): once a pass the page
// hears what is on screen, and the page's own controls, its text field and
// its touch handling reach the game as the keyboard and the window do, as
// SDL events. The page also says how many pixels the canvas should hold;
// the window takes that size at the start of a pass, as a desktop window
// that the player resized would.
#include <SDL.h>
#include <emscripten.h>

#include <cstring>
#include <vector>

#include "platform/page.h"
#include "platform/platform_internal.h"

namespace {

struct PageLink {
    std::vector<PageBox> targets;  // offered since the last ShowPage
    std::vector<int32_t> shown;    // what the page was last told, flattened
    bool saveAsked = false;
    int32_t redrawPasses = 0;
};

PageLink link;

void Append(std::vector<int32_t>& out, const PageBox& box) {
    out.insert(out.end(), {box.left, box.top, box.width, box.height});
}

// Everything of the view but the name, as plain numbers, then the targets.
std::vector<int32_t> Flatten(const PageView& view) {
    std::vector<int32_t> out{view.gameRunning, view.gameShown, view.scoresShown, view.aiming,
                             view.nameWanted, view.pause};
    Append(out, view.board);
    for (const PageBox& box : link.targets) Append(out, box);
    return out;
}

// The page reads the view as Module.pageView and hears of every change
// through Module.onPageView, after the pass (never from inside the game).
EM_JS(void, PublishView, (const int32_t* numbers, int32_t count, const char* name), {
    const at = i => HEAP32[(numbers >> 2) + i];
    const box = i => ({left: at(i), top: at(i + 1), width: at(i + 2), height: at(i + 3)});
    const targets = [];
    for (let i = 10; i + 3 < count; i += 4) targets.push(box(i));
    Module.pageView = {
        gameRunning: at(0) !== 0, gameShown: at(1) !== 0, scoresShown: at(2) !== 0, aiming: at(3) !== 0,
        nameWanted: at(4) !== 0, pause: at(5), board: box(6), targets: targets, name: UTF8ToString(name),
    };
    if (Module.onPageView) Promise.resolve().then(() => Module.onPageView(Module.pageView));
});

// The canvas size the page wants, or 0 while it wants none.
EM_JS(int32_t, WantedCanvasWidth, (), { return Module.wantedCanvasSize ? Module.wantedCanvasSize[0] : 0; });
EM_JS(int32_t, WantedCanvasHeight, (), { return Module.wantedCanvasSize ? Module.wantedCanvasSize[1] : 0; });

SDL_Window* Window() { return PlatformWindow(); }

bool PushTyped(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = Window() != nullptr ? SDL_GetWindowID(Window()) : 0;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    return SDL_PushEvent(&event) > 0;
}

void PushKeyDown(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.windowID = Window() != nullptr ? SDL_GetWindowID(Window()) : 0;
    SDL_PushEvent(&event);
}

// Wakes the game's event wait, so that it acts on the page's word at once.
void WakeGame() {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

}  // namespace

// Departure: touch-play. A finger is led onto the boxes a click can hit
// (web/page_touch.js), and aims the square from below it.
void OfferTapTarget(const PageBox& box) { link.targets.push_back(box); }

void ShowPage(const PageView& view) {
    std::vector<int32_t> numbers = Flatten(view);
    link.targets.clear();
    numbers.insert(numbers.end(), view.name.begin(), view.name.end());
    if (numbers == link.shown) return;
    link.shown = numbers;
    numbers.resize(numbers.size() - view.name.size());
    PublishView(numbers.data(), static_cast<int32_t>(numbers.size()), view.name.c_str());
}

bool PageSavesEveryChange() { return true; }

bool PageAsksForSave() {
    const bool asked = link.saveAsked;
    link.saveAsked = false;
    return asked;
}

// Departure: page-fit. In a page the frame fills the screen, drawn at a
// whole scale and smoothed by the browser only by what is left.
// At the start of every event wait, between two passes: the window takes
// the size the page wants. Its frame is placed anew only after the next
// present, so the two passes after a change draw and present in full.
void FollowPageCanvas() {
    const int32_t width = WantedCanvasWidth();
    const int32_t height = WantedCanvasHeight();
    int32_t shownWidth = 0;
    int32_t shownHeight = 0;
    if (Window() == nullptr) return;
    SDL_GetWindowSize(Window(), &shownWidth, &shownHeight);
    if (width > 0 && height > 0 && (width != shownWidth || height != shownHeight)) {
        SDL_SetWindowSize(Window(), width, height);
        link.redrawPasses = 2;
    }
    if (link.redrawPasses > 0) {
        RedrawWholeFrame();
        --link.redrawPasses;
    }
}

// --- what the page calls (web/quorel_pre.js) ---------------------------------

extern "C" {

// Text as the keyboard would type it, one character after another.
EMSCRIPTEN_KEEPALIVE void quorel_type_text(const char* text) {
    char piece[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    const size_t length = std::strlen(text);
    for (size_t at = 0; at < length; at += sizeof piece - 1) {
        SDL_strlcpy(piece, text + at, sizeof piece);
        if (!PushTyped(piece)) return;
    }
}

// Backspace (8) or Enter (13), as the keyboard's own keys.
EMSCRIPTEN_KEEPALIVE void quorel_press_key(int32_t code) {
    if (code == 8) PushKeyDown(SDLK_BACKSPACE);
    if (code == 13) PushKeyDown(SDLK_RETURN);
}

// As the window's close box would: the game saves and ends.
EMSCRIPTEN_KEEPALIVE void quorel_request_close() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

EMSCRIPTEN_KEEPALIVE void quorel_request_save() {
    link.saveAsked = true;
    WakeGame();
}

}  // extern "C"
