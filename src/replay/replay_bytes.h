// Writing and reading the replay file's fields: little-endian integers,
// floats by their bits, short texts after their length, and the small
// numbers of the step records in seven-bit groups. The reader never reads
// past its bytes: once a field does not fit it fails, and every later field
// reads as zero.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ByteWriter {
    std::vector<uint8_t> bytes;
};

void PutByte(ByteWriter& writer, uint32_t value);
void PutWord(ByteWriter& writer, uint64_t value, int32_t size);
void PutU32(ByteWriter& writer, uint32_t value);
void PutI32(ByteWriter& writer, int32_t value);
void PutFloat(ByteWriter& writer, float value);
// A length byte, then the text; texts longer than 255 bytes are cut (no text
// of the game is that long).
void PutText(ByteWriter& writer, const std::string& text);
void PutVarint(ByteWriter& writer, uint32_t value);
// Small numbers of either sign in few bytes: 0, -1, 1, -2 ... as 0, 1, 2, 3 ...
void PutSignedVarint(ByteWriter& writer, int32_t value);

struct ByteReader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    bool failed = false;
};

// Whether `size` more bytes are there; when not, the reader has failed.
bool Fits(ByteReader& reader, size_t size);
uint32_t TakeByte(ByteReader& reader);
uint64_t TakeWord(ByteReader& reader, int32_t size);
uint32_t TakeU32(ByteReader& reader);
int32_t TakeI32(ByteReader& reader);
float TakeFloat(ByteReader& reader);
// Fails on a text longer than `longest`.
std::string TakeText(ByteReader& reader, size_t longest);
// At most five groups, holding no more than 32 bits.
uint32_t TakeVarint(ByteReader& reader);
int32_t TakeSignedVarint(ByteReader& reader);
std::span<const uint8_t> TakeBytes(ByteReader& reader, size_t size);
