#include "forged_container.h"

#include <bit>

#include "scores/byte_order.h"
#include "scores/container_scramble.h"
#include "scores/settings_payload.h"

namespace {

constexpr uint32_t kEmptyRecords = static_cast<uint32_t>(kRecordFixedSize) * 600;  // the name's zero, then zeros

// Tag bits go into 16-bit words that sit in the stream where the reader
// will need them: a new word is reserved at the current end whenever the
// last one is full.
class TokenWriter {
public:
    void Literal(uint8_t value) {
        if (!out.empty()) Bit(0);
        out.push_back(value);
    }

    // Overlapping copies of the previous bytes; lengths from 4.
    void Match(uint32_t length, uint32_t offset) {
        Bit(1);
        Code(length - 2);
        Code((offset - 1) / 256 + 2);
        out.push_back(static_cast<uint8_t>((offset - 1) % 256));
    }

    std::vector<uint8_t> Finish() {
        if (bitsLeft < 16) StoreLe16(&out[tagAt], tag);
        return out;
    }

private:
    void Bit(uint32_t bit) {
        if (bitsLeft == 0) {
            if (tagAt != 0) StoreLe16(&out[tagAt], tag);
            tagAt = out.size();
            out.insert(out.end(), {0, 0});
            tag = 0;
            bitsLeft = 16;
        }
        --bitsLeft;
        tag |= bit << bitsLeft;
    }

    // The digits of value after its leading 1, each followed by whether
    // another digit comes.
    void Code(uint32_t value) {
        for (int digit = std::bit_width(value) - 2; digit >= 0; --digit) {
            Bit(value >> digit & 1);
            Bit(digit > 0 ? 1 : 0);
        }
    }

    std::vector<uint8_t> out;
    size_t tagAt = 0;
    uint32_t tag = 0;
    int32_t bitsLeft = 0;
};

}  // namespace

std::vector<uint8_t> MakeContainer(uint32_t statedSize, const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> container = {'O', 'S', 'D', 'M'};
    AppendLe32(container, statedSize);
    container.insert(container.end(), stream.begin(), stream.end());
    ScrambleBuffer(container);
    return container;
}

std::vector<uint8_t> StreamOfRuns(const std::vector<ByteRun>& runs) {
    TokenWriter writer;
    for (const ByteRun& run : runs) {
        if (run.count == 0) continue;
        writer.Literal(run.value);
        uint32_t left = run.count - 1;
        if (left >= 4) {
            writer.Match(left, 1);
            left = 0;
        }
        for (; left > 0; --left) writer.Literal(run.value);
    }
    return writer.Finish();
}

std::vector<uint8_t> ContainerOfRuns(const std::vector<ByteRun>& runs) {
    uint32_t total = 0;
    for (const ByteRun& run : runs) total += run.count;
    return MakeContainer(total, StreamOfRuns(runs));
}

std::vector<uint8_t> ContainerWithLongName(uint32_t nameLength, uint32_t padding) {
    return ContainerOfRuns({{0, static_cast<uint32_t>(kSettingsHeaderSize)},
                            {'A', nameLength},
                            {0, kEmptyRecords + padding}});
}

uint32_t HeaderAndEmptyRecords() { return static_cast<uint32_t>(kSettingsHeaderSize) + kEmptyRecords; }
