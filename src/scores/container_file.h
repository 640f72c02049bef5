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
// bytes); 1 MiB leaves room for names 75 times longer, and a damaged or
// forged size field can make the reader take no more than this.
constexpr uint32_t kMaxPlainSize = 1u << 20;
constexpr size_t kContainerHeaderSize = 8;

// The container of the plain bytes, or empty when packing does not make it
// smaller (or the content is empty or over kMaxPlainSize).
std::vector<uint8_t> ContainerFromPlain(std::span<const uint8_t> plain);
// The plain content of container bytes, or no data when they are too short,
// state a size of 0 or over kMaxPlainSize, or hold a damaged stream. Bytes
// 0-3 are never looked at, so any file is tried as a container.
std::optional<std::vector<uint8_t>> PlainFromContainer(std::span<const uint8_t> container);

// Replaces the plain file at the path by its container when packing makes it
// smaller. Returns the bytes written, or 0 when it wrote nothing or the write
// failed.
size_t WriteContainer(const std::string& path);
// The plain content of the container file at the path, or no data.
std::optional<std::vector<uint8_t>> ReadContainer(const std::string& path);
