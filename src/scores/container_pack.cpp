#include <bit>
#include <limits>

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

struct Packer {
    std::span<const uint8_t> plain;
    TagWriter writer;
    std::vector<uint32_t> latest = std::vector<uint32_t>(size_t{1} << kHashBits, kNoPosition);
    size_t position = 1;
    size_t entered = 0;
};

void EnterPositions(Packer& packer) {
    for (; packer.entered < packer.position; ++packer.entered) {
        packer.latest[HashAt(&packer.plain[packer.entered])] = static_cast<uint32_t>(packer.entered);
    }
}

// One greedy step: the most recent position with the same hash, taken if it
// matches at least four bytes, else one literal.
void PackStep(Packer& packer) {
    EnterPositions(packer);
    const uint32_t candidate = packer.latest[HashAt(&packer.plain[packer.position])];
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
    Packer packer{plain, TagWriter{stream}};
    ReserveTag(packer.writer);
    while (plain.size() - packer.position > kShortestMatch) PackStep(packer);
    while (packer.position < plain.size()) EmitLiteral(packer.writer, plain[packer.position++]);
    StoreTag(packer.writer);
    return stream;
}
