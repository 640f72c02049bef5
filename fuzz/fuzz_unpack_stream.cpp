// The stream unpacker on any bytes. The first two bytes choose the size the
// stream is asked to fill (up to 64 KiB), so that both running out of stream
// and running out of room are reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scores/container_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t plainSize = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8;
    const std::span<const uint8_t> stream(data + 2, size - 2);
    const auto plain = UnpackStream(stream, plainSize);
    if (plain && plain->size() != plainSize) std::abort();
    return 0;
}
