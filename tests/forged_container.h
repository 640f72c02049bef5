// Containers built by hand, token by token, as someone forging a score file
// would: a few dozen bytes on the wire can state and unfold into megabytes.
#pragma once

#include <cstdint>
#include <vector>

// A container as the writer lays it out, with the magic still in bytes 0-3
// (the reader never looks at them) and whatever size it is told to state.
std::vector<uint8_t> MakeContainer(uint32_t statedSize, const std::vector<uint8_t>& stream);

// `count` copies of one byte.
struct ByteRun {
    uint8_t value;
    uint32_t count;
};

// The packed stream of the runs one after another: each run is its byte
// followed by one overlapping match, so every run costs a few bytes whatever
// its length.
std::vector<uint8_t> StreamOfRuns(const std::vector<ByteRun>& runs);
// The container of the runs, stating their total length.
std::vector<uint8_t> ContainerOfRuns(const std::vector<ByteRun>& runs);

// A score file whose first name is nameLength bytes of 'A' and whose other
// 599 records are empty, with `padding` zero bytes after the last record.
std::vector<uint8_t> ContainerWithLongName(uint32_t nameLength, uint32_t padding = 0);
// The size of such a file with an empty name and no padding: the header and
// 600 empty records. A name or padding of the content limit less this makes
// the largest content a container may state.
uint32_t HeaderAndEmptyRecords();
