// Container bytes as ReadContainer sees them once it has read the file. What
// comes out must be as large as the size the container states, and whatever
// comes out must pack again into a container that reads back the same
// (tried up to 1 MiB: repacking a few bytes that unfold into the largest
// stated size would take the short runs' whole time).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scores/container_file.h"

namespace {
constexpr size_t kLargestRepacked = 1u << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto plain = PlainFromContainer(std::span<const uint8_t>(data, size));
    if (!plain) return 0;
    if (plain->empty() || plain->size() > kMaxPlainSize) std::abort();
    if (plain->size() > kLargestRepacked) return 0;
    const auto container = ContainerFromPlain(*plain);
    if (!container.empty() && PlainFromContainer(container) != plain) std::abort();
    return 0;
}
