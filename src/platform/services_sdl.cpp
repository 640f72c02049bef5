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

// The one seeded source of the game's chance, with what it takes to set it
// back to any state it has been in: its seed and how many numbers it has
// given since. `anchor` is a copy of it at the state last set, from which a
// later state is reached without starting over from the seed.
struct RandomSource {
    std::mt19937 generator;
    RandomSourceState state;
    std::mt19937 anchor;
    RandomSourceState anchorState;
};

RandomSource SeededSource(uint32_t seed) {
    RandomSource source{std::mt19937(seed), {seed, 0}, std::mt19937(seed), {seed, 0}};
    return source;
}

struct ServicesState {
    bool headless = false;
    bool clockDriven = false;
    uint32_t drivenTick = 0;
    bool dateDriven = false;
    int32_t drivenDate = 0;
    uint32_t passTick = 0;  // read once as each event wait returns
    bool timeTold = false;  // a replay tells the clock and the date
    uint32_t toldTick = 0;
    int32_t toldDate = 0;
    RandomSource random = SeededSource(std::random_device{}());
    std::mt19937 noise{std::random_device{}()};
    std::string lastWebAddress;
    uint32_t webAddressesOpened = 0;
};

ServicesState services;

}  // namespace

// Departure: pass-clock. Every rule of a pass reads the tick its event wait
// returned at, so a pass is the same pass however long its own work takes.
uint32_t TickCount() {
    if (services.timeTold) return services.toldTick;
    return services.clockDriven ? services.drivenTick : services.passTick;
}

uint32_t WallTickCount() { return services.clockDriven ? services.drivenTick : SDL_GetTicks(); }

void TakePassTick() { services.passTick = WallTickCount(); }

int32_t RandomInt(int32_t n) {
    if (n <= 0) return 0;
    uint64_t draw = services.random.generator();
    ++services.random.state.draws;
    return static_cast<int32_t>((draw * (static_cast<uint64_t>(n) + 1)) >> 32);
}

RandomSourceState CurrentRandomSource() { return services.random.state; }

// Forward from wherever is nearest: the source itself, its anchor, or the
// seed.
void SetRandomSource(const RandomSourceState& wanted) {
    RandomSource& source = services.random;
    const auto reachable = [&wanted](const RandomSourceState& from) {
        return from.seed == wanted.seed && from.draws <= wanted.draws;
    };
    if (!reachable(source.state)) {
        if (!reachable(source.anchorState)) source = SeededSource(wanted.seed);
        source.generator = source.anchor;
        source.state = source.anchorState;
    }
    source.generator.discard(wanted.draws - source.state.draws);
    source.state = wanted;
    source.anchor = source.generator;
    source.anchorState = wanted;
}

void ReseedRandomSource() { services.random = SeededSource(std::random_device{}()); }

uint32_t RandomNoise() { return static_cast<uint32_t>(services.noise()); }

int32_t LocalDateStamp() {
    if (services.timeTold) return services.toldDate;
    if (services.dateDriven) return services.drivenDate;
    return SystemDateStamp();
}

void TellRecordedTime(uint32_t tick, int32_t date) {
    services.timeTold = true;
    services.toldTick = tick;
    services.toldDate = date;
}

void EndRecordedTime() { services.timeTold = false; }

void SleepZero() { SDL_Delay(0); }

// Headless runs record the address instead of starting a browser.
void OpenWebAddress(const char* url) {
    services.lastWebAddress = url;
    ++services.webAddressesOpened;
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

void SeedRandom(uint32_t seed) { services.random = SeededSource(seed); }

const std::string& LastOpenedWebAddress() { return services.lastWebAddress; }

uint32_t WebAddressesOpened() { return services.webAddressesOpened; }
