#include "scores/container_stream.h"

#include <algorithm>

namespace {

constexpr int32_t kTagBits = 16;

// Reads bytes and tag bits from the stream; running out sets `failed` and
// yields zeros from then on, so callers test once after each token.
struct TagReader {
    std::span<const uint8_t> stream;
    size_t position = 0;
    uint32_t tag = 0;
    int32_t bitsLeft = 0;
    bool failed = false;
};

uint8_t NextByte(TagReader& reader) {
    if (reader.position >= reader.stream.size()) {
        reader.failed = true;
        return 0;
    }
    return reader.stream[reader.position++];
}

uint32_t NextBit(TagReader& reader) {
    if (reader.bitsLeft == 0) {
        const uint32_t low = NextByte(reader);
        reader.tag = low | static_cast<uint32_t>(NextByte(reader)) << 8;
        reader.bitsLeft = kTagBits;
    }
    --reader.bitsLeft;
    return reader.tag >> reader.bitsLeft & 1;
}

// A value coded as digits with continuation bits. A value above the limit
// can only come from a damaged stream, and stopping there also keeps a long
// run of ones from overflowing.
bool ReadCode(TagReader& reader, uint64_t limit, uint64_t& value) {
    value = 1;
    uint32_t more = 1;
    while (more != 0) {
        value = 2 * value + NextBit(reader);
        if (value > limit) return false;
        more = NextBit(reader);
    }
    return !reader.failed;
}

// Departure: bounded-container. A forged size costs nothing until the stream produces it.
// The output grows as bytes come out, up to the stated size, so a forged size
// costs nothing until the stream really produces that much.
struct Unpacker {
    TagReader reader;
    std::vector<uint8_t> plain;
    size_t plainSize = 0;
};

constexpr size_t kFirstReserve = 64 * 1024;

bool CopyLiteral(Unpacker& unpacker) {
    unpacker.plain.push_back(NextByte(unpacker.reader));
    return !unpacker.reader.failed;
}

// Length and offset are both checked against the output before a single
// byte moves: a match may overlap what it writes, but never leave the block.
bool CopyMatch(Unpacker& unpacker) {
    const uint64_t produced = unpacker.plain.size();
    const uint64_t room = unpacker.plainSize - produced;
    uint64_t lengthCode = 0;
    uint64_t offsetCode = 0;
    if (!ReadCode(unpacker.reader, room, lengthCode)) return false;
    if (!ReadCode(unpacker.reader, produced / 256 + 2, offsetCode)) return false;
    const uint64_t offset = (offsetCode - 2) * 256 + NextByte(unpacker.reader) + 1;
    const uint64_t length = lengthCode + 2;
    if (unpacker.reader.failed || offset > produced || length > room) return false;
    for (uint64_t from = produced - offset; from < produced - offset + length; ++from) {
        const uint8_t repeated = unpacker.plain[from];
        unpacker.plain.push_back(repeated);
    }
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> UnpackStream(std::span<const uint8_t> stream, uint32_t plainSize) {
    if (plainSize == 0) return std::vector<uint8_t>{};
    Unpacker unpacker{TagReader{stream}, {}, plainSize};
    unpacker.plain.reserve(std::min<size_t>(plainSize, kFirstReserve));
    if (!CopyLiteral(unpacker)) return std::nullopt;
    while (unpacker.plain.size() < plainSize) {
        const bool copied = NextBit(unpacker.reader) == 0 ? CopyLiteral(unpacker) : CopyMatch(unpacker);
        if (!copied || unpacker.reader.failed) return std::nullopt;
    }
    return std::move(unpacker.plain);
}
