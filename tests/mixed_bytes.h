// Sample content for the packer shared by the tests and the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Runs of noise, of one repeated byte and of copies from far back, so that
// literals, short and long matches and offsets beyond 64 KiB all occur.
std::vector<uint8_t> MixedBytes(std::mt19937& random, size_t size);
