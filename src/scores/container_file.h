// The protected container: the form in which the settings file lies on disk
// and score files travel to and from the score server. Plain content is
// packed, prefixed with a magic and its size, and scrambled.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The largest plain size a container may state. An honest settings file is
// about 13 KB (600 records of names up to 10 characters make at most 13,813
// bytes); 64 MiB leaves room for tables merged from many score files with
// long names, and a damaged or forged size field can make the reader take no
// more than this (the reader only grows its output as bytes come out).
constexpr uint32_t kMaxPlainSize = 64u << 20;
constexpr size_t kContainerHeaderSize = 8;

// The longest container of plainSize bytes: a stream of nothing but literals
// spends 9 bits on each byte, plus the first byte and the last tag word.
constexpr size_t LargestContainerSize(size_t plainSize) { return kContainerHeaderSize + plainSize + plainSize / 8 + 4; }

// The container of the plain bytes, or empty when the content is empty or
// over kMaxPlainSize. Content that packing does not shrink is stored in a
// container all the same: the plain file the format would leave instead
// reads back as no data, which would drop the player's settings.
std::vector<uint8_t> ContainerFromPlain(std::span<const uint8_t> plain);
// The plain content of container bytes, or no data when they are too short,
// state a size of 0 or over maxPlainSize, or hold a damaged stream. Bytes
// 0-3 are never looked at, so any file is tried as a container. A reader
// that knows how large its content can be passes that bound, so a forged
// size is turned away before a single byte is unpacked.
std::optional<std::vector<uint8_t>> PlainFromContainer(std::span<const uint8_t> container,
                                                       uint32_t maxPlainSize = kMaxPlainSize);

// Replaces the plain file at the path by its container. Returns the bytes
// written, or 0 when it wrote nothing (an empty or oversized file) or the
// write failed.
size_t WriteContainer(const std::string& path);
// The plain content of the container file at the path, or no data; a file
// longer than any container of maxPlainSize bytes is not even read.
std::optional<std::vector<uint8_t>> ReadContainer(const std::string& path, uint32_t maxPlainSize = kMaxPlainSize);
