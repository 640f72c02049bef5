// Little-endian integers, as every file of the game stores them.
#pragma once

#include <cstdint>
#include <vector>

// Byte 0 is the lowest. For example, {0x78, 0x56, 0x34, 0x12} loads as 0x12345678.
inline uint32_t LoadLe32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Only the low 16 bits of the value are stored.
inline void StoreLe16(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreLe32(uint8_t* bytes, uint32_t value) {
    StoreLe16(bytes, value);
    StoreLe16(bytes + 2, value >> 16);
}

// Appends four bytes, lowest first, the order LoadLe32 reads.
inline void AppendLe32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}
