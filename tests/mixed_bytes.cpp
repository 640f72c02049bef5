/*
 * Builds size bytes from random runs of 1 to 300 bytes: noise, one repeated byte, or a copy
 * starting at a random earlier byte. The result is then cut back to size.
 */
#include "mixed_bytes.h"

std::vector<uint8_t> MixedBytes(std::mt19937& random, size_t size) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < size) {
        const uint32_t kind = random() % 3;
        const size_t run = 1 + random() % 300;
        // The first 1000 bytes are always noise, so the copy branch has earlier bytes to read and
        // bytes.size() - 1 is never zero.
        if (kind == 0 || bytes.size() < 1000) {
            for (size_t index = 0; index < run; ++index) bytes.push_back(static_cast<uint8_t>(random()));
        } else if (kind == 1) {
            bytes.insert(bytes.end(), run, static_cast<uint8_t>(random()));
        } else {
            const size_t from = random() % (bytes.size() - 1);
            // Once from + index passes the old end, the copy reads bytes it has just appended, so
            // the run repeats.
            for (size_t index = 0; index < run; ++index) bytes.push_back(bytes[from + index]);
        }
    }
    bytes.resize(size);
    return bytes;
}
