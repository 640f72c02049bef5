// The packed stream inside a protected container: the BriefLZ stream format,
// written by a greedy hash packer so that the same content always packs to
// the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The packed stream of the plain bytes; empty for empty input, and for input
// too long for the container's 32-bit size field.
std::vector<uint8_t> PackStream(std::span<const uint8_t> plain);

// Exactly plainSize bytes unpacked from the stream, or no data when the
// stream runs out, or a match would reach before the start of the output or
// past plainSize. The caller bounds plainSize, as it sizes the output.
std::optional<std::vector<uint8_t>> UnpackStream(std::span<const uint8_t> stream, uint32_t plainSize);
