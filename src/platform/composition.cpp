#include "platform/composition.h"

#include "platform/platform.h"

namespace {

constexpr const char* kCompositorLibrary = "dwmapi.dll";

// The entries as 64-bit Windows calls them, where there is one calling
// convention; a 32-bit build would need them declared __stdcall.
using QueryEntry = int32_t (*)(int32_t* enabled);
using EnableEntry = int32_t (*)(uint32_t enable);

}  // namespace

// Departure: compositor-by-name. The switch is looked up by name, never linked.
int32_t QueryComposition() {
    uintptr_t library = LoadSystemLibrary(kCompositorLibrary);
    if (library == 0) return 0;
    int32_t enabled = 0;
    auto query = reinterpret_cast<QueryEntry>(FindLibraryEntry(library, "DwmIsCompositionEnabled"));
    if (query != nullptr) query(&enabled);
    FreeSystemLibrary(library);
    return enabled;
}

int32_t SetComposition(int32_t on) {
    if (on != 0 && on != 1) return 0;
    uintptr_t library = LoadSystemLibrary(kCompositorLibrary);
    if (library == 0) return 0;
    int32_t result = 0;
    auto enable = reinterpret_cast<EnableEntry>(FindLibraryEntry(library, "DwmEnableComposition"));
    if (enable != nullptr) result = enable(static_cast<uint32_t>(on)) == 0 ? 1 : 0;
    FreeSystemLibrary(library);
    return result;
}
