#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

#include "scores/byte_order.h"
#include "scores/container_stream.h"

namespace {

constexpr uint32_t kHashBits = 18;
constexpr uint32_t kHashMask = (1u << kHashBits) - 1;
constexpr uint32_t kNoPosition = std::numeric_limits<uint32_t>::max();
constexpr size_t kShortestMatch = 4;
constexpr int32_t kTagBits = 16;

uint32_t HashAt(const uint8_t* bytes) {
    uint32_t hash = bytes[0];
    for (int index = 1; index < 4; ++index) hash = hash * 317 + bytes[index];
    return hash & kHashMask;
}

// Control and code bits gather in 16-bit tag words; each word's place in the
// stream is reserved when its first bit is emitted, so the literal and offset
// bytes emitted meanwhile lie after it, where the reader will look for them.
struct TagWriter {
    std::vector<uint8_t>& stream;
    size_t tagPlace = 0;
    uint32_t tag = 0;
    int32_t freeBits = 0;
};

void ReserveTag(TagWriter& writer) {
    writer.tagPlace = writer.stream.size();
    writer.stream.insert(writer.stream.end(), 2, 0);
    writer.tag = 0;
    writer.freeBits = kTagBits;
}

void StoreTag(const TagWriter& writer) { StoreLe16(&writer.stream[writer.tagPlace], writer.tag << writer.freeBits); }

void EmitBit(TagWriter& writer, uint32_t bit) {
    if (writer.freeBits == 0) {
        StoreTag(writer);
        ReserveTag(writer);
    }
    writer.tag = writer.tag << 1 | bit;
    --writer.freeBits;
}

// The digits of value below its leading 1, each followed by a 1 while more
// follow and a 0 after the last.
void EmitCode(TagWriter& writer, uint32_t value) {
    for (int digit = std::bit_width(value) - 2; digit >= 0; --digit) {
        EmitBit(writer, value >> digit & 1);
        EmitBit(writer, digit > 0 ? 1 : 0);
    }
}

void EmitLiteral(TagWriter& writer, uint8_t byte) {
    EmitBit(writer, 0);
    writer.stream.push_back(byte);
}

void EmitMatch(TagWriter& writer, size_t distance, size_t length) {
    EmitBit(writer, 1);
    EmitCode(writer, static_cast<uint32_t>(length - 2));
    EmitCode(writer, static_cast<uint32_t>(distance / 256 + 2));
    writer.stream.push_back(static_cast<uint8_t>(distance % 256));
}

// May run past `position` into the bytes the match itself produces.
size_t MatchLength(std::span<const uint8_t> plain, size_t candidate, size_t position) {
    const size_t limit = plain.size() - position;
    size_t length = 0;
    while (length < limit && plain[candidate + length] == plain[position + length]) ++length;
    return length;
}

// The most recent position of every hash entered so far. A table of all
// 2^18 hashes would be filled anew for every container, though most hold a
// few kilobytes; so a small input keeps only the hashes it brings, in a table
// sized to it (open addressing), and gives the very same answers.
struct PositionTable {
    std::vector<uint32_t> hashes;     // empty for the table of all hashes
    std::vector<uint32_t> positions;
    int32_t shift = 0;
};

PositionTable MakePositionTable(size_t positions) {
    PositionTable table;
    const size_t wanted = std::bit_ceil(std::max<size_t>(2 * positions, 16));
    if (wanted >= (size_t{1} << kHashBits)) {
        table.positions.assign(size_t{1} << kHashBits, kNoPosition);
        return table;
    }
    table.hashes.assign(wanted, kNoPosition);
    table.positions.assign(wanted, kNoPosition);
    table.shift = 32 - std::countr_zero(wanted);
    return table;
}

// Where a hash lives: its own slot, or the first free one after its home.
// At most one hash per position is entered, so half the slots stay free.
size_t SlotOf(const PositionTable& table, uint32_t hash) {
    const size_t mask = table.hashes.size() - 1;
    size_t slot = (hash * 0x9E3779B1u) >> table.shift;
    while (table.hashes[slot] != hash && table.hashes[slot] != kNoPosition) slot = (slot + 1) & mask;
    return slot;
}

void EnterPosition(PositionTable& table, uint32_t hash, uint32_t position) {
    if (table.hashes.empty()) {
        table.positions[hash] = position;
        return;
    }
    const size_t slot = SlotOf(table, hash);
    table.hashes[slot] = hash;
    table.positions[slot] = position;
}

uint32_t LatestPosition(const PositionTable& table, uint32_t hash) {
    return table.hashes.empty() ? table.positions[hash] : table.positions[SlotOf(table, hash)];
}

struct Packer {
    std::span<const uint8_t> plain;
    TagWriter writer;
    PositionTable latest;
    size_t position = 1;
    size_t entered = 0;
};

void EnterPositions(Packer& packer) {
    for (; packer.entered < packer.position; ++packer.entered) {
        EnterPosition(packer.latest, HashAt(&packer.plain[packer.entered]), static_cast<uint32_t>(packer.entered));
    }
}

// One greedy step: the most recent position with the same hash, taken if it
// matches at least four bytes, else one literal.
void PackStep(Packer& packer) {
    EnterPositions(packer);
    const uint32_t candidate = LatestPosition(packer.latest, HashAt(&packer.plain[packer.position]));
    const size_t length = candidate == kNoPosition ? 0 : MatchLength(packer.plain, candidate, packer.position);
    if (length >= kShortestMatch) {
        EmitMatch(packer.writer, packer.position - candidate - 1, length);
        packer.position += length;
    } else {
        EmitLiteral(packer.writer, packer.plain[packer.position]);
        ++packer.position;
    }
}

}  // namespace

std::vector<uint8_t> PackStream(std::span<const uint8_t> plain) {
    std::vector<uint8_t> stream;
    if (plain.empty() || plain.size() > std::numeric_limits<uint32_t>::max()) return stream;
    stream.reserve(plain.size() + plain.size() / 8 + 16);
    stream.push_back(plain[0]);
    if (plain.size() == 1) return stream;
    Packer packer{plain, TagWriter{stream}, MakePositionTable(plain.size())};
    ReserveTag(packer.writer);
    while (plain.size() - packer.position > kShortestMatch) PackStep(packer);
    while (packer.position < plain.size()) EmitLiteral(packer.writer, plain[packer.position++]);
    StoreTag(packer.writer);
    return stream;
}
