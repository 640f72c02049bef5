/*
 * Puts the replay file's fields into a growing byte vector and takes them back from a span,
 * advancing at. Every take goes through Fits, whose failed flag, once set, stays set and turns
 * each later take into zero or empty.
 */
#include "replay/replay_bytes.h"

#include <algorithm>
#include <cstring>

void PutByte(ByteWriter& writer, uint32_t value) { writer.bytes.push_back(static_cast<uint8_t>(value)); }

void PutWord(ByteWriter& writer, uint64_t value, int32_t size) {
    // Lowest byte first: 0x12345678 in four bytes gives 78 56 34 12.
    for (int32_t i = 0; i < size; ++i) PutByte(writer, static_cast<uint32_t>(value >> (8 * i)));
}

void PutU32(ByteWriter& writer, uint32_t value) { PutWord(writer, value, 4); }

void PutI32(ByteWriter& writer, int32_t value) { PutWord(writer, static_cast<uint32_t>(value), 4); }

void PutFloat(ByteWriter& writer, float value) {
    uint32_t bits = 0;
    // Copying the bits moves the float's exact bit pattern into an integer without reinterpreting
    // the pointer.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(writer, bits);
}

void PutText(ByteWriter& writer, const std::string& text) {
    const size_t length = std::min<size_t>(text.size(), 255);
    PutByte(writer, static_cast<uint32_t>(length));
    // The cut at 255 keeps the length within its single byte.
    writer.bytes.insert(writer.bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

void PutVarint(ByteWriter& writer, uint32_t value) {
    // Seven bits per byte, lowest first, with the high bit set on every byte but the last: 300
    // gives 0xAC 0x02.
    while (value >= 0x80) {
        PutByte(writer, (value & 0x7F) | 0x80);
        value >>= 7;
    }
    PutByte(writer, value);
}

void PutSignedVarint(ByteWriter& writer, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // Doubling and flipping every bit for negatives gives 0, -1, 1, -2 as 0, 1, 2, 3, so small
    // negatives stay one byte.
    PutVarint(writer, (bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
}

bool Fits(ByteReader& reader, size_t size) {
    // Comparing with the bytes left, rather than adding size to at, cannot overflow.
    if (reader.failed || size > reader.bytes.size() - reader.at) reader.failed = true;
    return !reader.failed;
}

uint32_t TakeByte(ByteReader& reader) { return Fits(reader, 1) ? reader.bytes[reader.at++] : 0; }

uint64_t TakeWord(ByteReader& reader, int32_t size) {
    if (!Fits(reader, static_cast<size_t>(size))) return 0;
    uint64_t value = 0;
    for (int32_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(reader.bytes[reader.at++]) << (8 * i);
    return value;
}

uint32_t TakeU32(ByteReader& reader) { return static_cast<uint32_t>(TakeWord(reader, 4)); }

int32_t TakeI32(ByteReader& reader) { return static_cast<int32_t>(TakeU32(reader)); }

float TakeFloat(ByteReader& reader) {
    const uint32_t bits = TakeU32(reader);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string TakeText(ByteReader& reader, size_t longest) {
    const size_t length = TakeByte(reader);
    // The over-long length still goes to TakeBytes, which then reads nothing, and the text comes
    // back empty.
    if (length > longest) reader.failed = true;
    const std::span<const uint8_t> text = TakeBytes(reader, length);
    return reader.failed ? std::string() : std::string(text.begin(), text.end());
}

uint32_t TakeVarint(ByteReader& reader) {
    uint32_t value = 0;
    for (int32_t group = 0; group < 5; ++group) {
        const uint32_t byte = TakeByte(reader);
        // The fifth group may add only bits 28 to 31; anything larger, or a further continuation,
        // fails the read.
        if (group == 4 && byte > 0x0F) break;
        value |= (byte & 0x7Fu) << (7 * group);
        // A read past the end yields byte 0, which ends the loop, so the failed check is what
        // returns 0 there.
        if ((byte & 0x80) == 0) return reader.failed ? 0 : value;
    }
    reader.failed = true;
    return 0;
}

int32_t TakeSignedVarint(ByteReader& reader) {
    const uint32_t bits = TakeVarint(reader);
    // Undoes the zigzag: 3 becomes 1 with all bits flipped, which is -2.
    return static_cast<int32_t>((bits >> 1) ^ (0u - (bits & 1u)));
}

std::span<const uint8_t> TakeBytes(ByteReader& reader, size_t size) {
    if (!Fits(reader, size)) return {};
    // The part views the reader's bytes rather than copying them, so it lasts only as long as they
    // do.
    const std::span<const uint8_t> part = reader.bytes.subspan(reader.at, size);
    reader.at += size;
    return part;
}
