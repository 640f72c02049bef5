#include "scores/container_scramble.h"

namespace {

constexpr bool KeyIsWellFormed() {
    for (int32_t position = 0; position < kScrambleStart; ++position) {
        if (ScrambleKey[static_cast<size_t>(position)] == 0) return false;
    }
    return ScrambleKey[kScrambleStart] == 0;
}

static_assert(KeyIsWellFormed(), "sixteen non-zero key bytes and a closing zero");

}  // namespace

void ScrambleBuffer(std::span<uint8_t> buffer) { ScrambleFrom(buffer, kScrambleStart); }

// A byte equal to its key byte is left alone, since XOR would make it zero
// and zeros must stay exactly where they were for the walk to undo itself.
int32_t ScrambleFrom(std::span<uint8_t> buffer, int32_t keyPosition) {
    for (uint8_t& byte : buffer) {
        if (byte == 0) continue;
        if (keyPosition < 0 || keyPosition > kScrambleStart) keyPosition = kScrambleStart;
        const uint8_t key = ScrambleKey[static_cast<size_t>(keyPosition)];
        if (byte != key) byte ^= key;
        --keyPosition;
    }
    return keyPosition;
}
