// The clock, the date, the random source and the desktop services, on SDL2
// and the C library. Tests may drive the clock and the date and seed the
// random source; the game cannot tell.
#include <SDL.h>

#include <random>
#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/test_control.h"

namespace {

struct ServicesState {
    bool headless = false;
    bool clockDriven = false;
    uint32_t drivenTick = 0;
    bool dateDriven = false;
    int32_t drivenDate = 0;
    std::mt19937 random{std::random_device{}()};
    std::string lastWebAddress;
};

ServicesState services;

}  // namespace

uint32_t TickCount() { return services.clockDriven ? services.drivenTick : SDL_GetTicks(); }

int32_t RandomInt(int32_t n) {
    if (n <= 0) return 0;
    uint64_t draw = services.random();
    return static_cast<int32_t>((draw * (static_cast<uint64_t>(n) + 1)) >> 32);
}

int32_t LocalDateStamp() { return services.dateDriven ? services.drivenDate : SystemDateStamp(); }

void SleepZero() { SDL_Delay(0); }

// Headless runs record the address instead of starting a browser.
void OpenWebAddress(const char* url) {
    services.lastWebAddress = url;
    if (!services.headless) SDL_OpenURL(url);
}

std::string ProgramFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    std::string folder(base);
    SDL_free(base);
    return folder;
}

uintptr_t LoadSystemLibrary(const char* name) { return reinterpret_cast<uintptr_t>(SDL_LoadObject(name)); }

void* FindLibraryEntry(uintptr_t library, const char* entryName) {
    if (library == 0) return nullptr;
    return SDL_LoadFunction(reinterpret_cast<void*>(library), entryName);
}

void FreeSystemLibrary(uintptr_t library) {
    if (library != 0) SDL_UnloadObject(reinterpret_cast<void*>(library));
}

void SetServicesHeadless(bool headless) { services.headless = headless; }

bool ClockIsDriven() { return services.clockDriven; }

// --- test control ------------------------------------------------------------

void SetTestClock(uint32_t tick) {
    services.clockDriven = true;
    services.drivenTick = tick;
}

void AdvanceTestClock(uint32_t milliseconds) {
    if (!services.clockDriven) SetTestClock(SDL_GetTicks());
    services.drivenTick += milliseconds;
}

void ReleaseTestClock() { services.clockDriven = false; }

void SetTestDate(int32_t dateStamp) {
    services.dateDriven = true;
    services.drivenDate = dateStamp;
}

void ReleaseTestDate() { services.dateDriven = false; }

void SeedRandom(uint32_t seed) { services.random.seed(seed); }

const std::string& LastOpenedWebAddress() { return services.lastWebAddress; }
