#include "scores/container_file.h"

#include <algorithm>

#include "platform/platform.h"
#include "scores/byte_order.h"
#include "scores/container_scramble.h"
#include "scores/container_stream.h"
#include "scores/file_bytes.h"

namespace {

constexpr uint8_t kMagic[4] = {'O', 'S', 'D', 'M'};
// The writer scrambles the four non-zero magic bytes first, which walks the
// key from position 16 down to 13; the size field starts at 12.
constexpr int32_t kKeyPositionAfterMagic = kScrambleStart - 4;
constexpr uint32_t kLargestRandom16 = 65535;

}  // namespace

std::vector<uint8_t> ContainerFromPlain(std::span<const uint8_t> plain) {
    if (plain.size() > kMaxPlainSize) return {};
    const std::vector<uint8_t> stream = PackStream(plain);
    if (stream.empty()) return {};
    std::vector<uint8_t> container(kMagic, kMagic + 4);
    AppendLe32(container, static_cast<uint32_t>(plain.size()));
    container.insert(container.end(), stream.begin(), stream.end());
    ScrambleBuffer(container);
    // The magic only ever served to key the walk; the file shows noise there.
    // Departure: replays. The noise comes from outside the game's seeded
    // chance, so a save in the middle of a game (after a name entry) leaves
    // the game's draws as they are, and a replay, which saves nothing, draws
    // the same.
    StoreLe16(&container[0], RandomNoise() & kLargestRandom16);
    StoreLe16(&container[2], RandomNoise() & kLargestRandom16);
    return container;
}

std::optional<std::vector<uint8_t>> PlainFromContainer(std::span<const uint8_t> container, uint32_t maxPlainSize) {
    if (container.size() < kContainerHeaderSize) return std::nullopt;
    std::vector<uint8_t> body(container.begin() + 4, container.end());
    ScrambleFrom(body, kKeyPositionAfterMagic);
    const uint32_t plainSize = LoadLe32(body.data());
    if (plainSize == 0 || plainSize > std::min(maxPlainSize, kMaxPlainSize)) return std::nullopt;
    return UnpackStream(std::span<const uint8_t>(body).subspan(4), plainSize);
}

size_t WriteContainer(const std::string& path) {
    const std::optional<std::vector<uint8_t>> plain = ReadFileBytes(path, kMaxPlainSize);
    if (!plain) return 0;
    const std::vector<uint8_t> container = ContainerFromPlain(*plain);
    if (container.empty() || !WriteFileBytes(path, container)) return 0;
    return container.size();
}

std::optional<std::vector<uint8_t>> ReadContainer(const std::string& path, uint32_t maxPlainSize) {
    maxPlainSize = std::min(maxPlainSize, kMaxPlainSize);
    const std::optional<std::vector<uint8_t>> file = ReadFileBytes(path, LargestContainerSize(maxPlainSize));
    if (!file) return std::nullopt;
    return PlainFromContainer(*file, maxPlainSize);
}
