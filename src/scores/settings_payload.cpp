/*
 * Reads and writes the settings payload: a little-endian header of two 32-bit integers and five
 * option bytes, then each table's rows in turn. Each row is a zero-ended name followed by score,
 * chapter and date as 32-bit integers. ParseSettingsPayload walks a PayloadReader through the
 * header and every record and fails at the first read that would pass the end. The PayloadSource
 * decides how long a name may run and whether trailing bytes are allowed. SettingsPayloadBytes
 * writes the same layout, with names cut so that even the strict reader accepts them. The rest
 * supplies the default content and moves the seven options to and from an array.
 */
#include "scores/settings_payload.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "scores/byte_order.h"

namespace {

constexpr int32_t kDefaultDate = 1236684612;  // 2009-03-10 11:30:12

// A cursor that refuses to step past the payload's end.
struct PayloadReader {
    // position never exceeds bytes.size(), which keeps the subtraction in ReadInt32 from wrapping
    // around.
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

bool ReadInt32(PayloadReader& reader, int32_t& value) {
    // With 3 bytes left the read fails and position stays put, so a truncated payload fails
    // instead of reading past its end.
    if (reader.bytes.size() - reader.position < 4) return false;
    value = static_cast<int32_t>(LoadLe32(&reader.bytes[reader.position]));
    reader.position += 4;
    return true;
}

bool ReadByte(PayloadReader& reader, uint8_t& value) {
    if (reader.position >= reader.bytes.size()) return false;
    value = reader.bytes[reader.position++];
    return true;
}

// Departure: strict-file-readers. A damaged or oversized name reads as no file.
// A score server's name must end within kMaxNameLength bytes; one of the
// player's own file is cut there.
bool ReadName(PayloadReader& reader, std::string& name, PayloadSource source) {
    if (reader.position >= reader.bytes.size()) return false;
    const uint8_t* start = reader.bytes.data() + reader.position;
    size_t searched = reader.bytes.size() - reader.position;
    if (source == PayloadSource::ScoreServer) searched = std::min(searched, kMaxNameLength + 1);
    // For a server file the search covers at most 33 bytes, so the closing zero must follow at
    // most 32 name bytes. A longer name finds no zero there and fails the read.
    const auto* end = static_cast<const uint8_t*>(std::memchr(start, 0, searched));
    if (end == nullptr) return false;
    const auto length = static_cast<size_t>(end - start);
    // For the own file, a 40-byte name keeps only its first 32 bytes, but position still skips all
    // 41 bytes, so the next record starts in the right place.
    name.assign(reinterpret_cast<const char*>(start), std::min(length, kMaxNameLength));
    reader.position += length + 1;
    return true;
}

bool ReadRecord(PayloadReader& reader, ScoreEntry& entry, PayloadSource source) {
    // Reading stops at the first failed field and leaves the entry partly filled; the whole
    // payload is then rejected.
    return ReadName(reader, entry.entryName, source) && ReadInt32(reader, entry.entryScore) &&
           ReadInt32(reader, entry.entryChapter) && ReadInt32(reader, entry.entryDate);
}

// The stone set is stored sign-extended; only its low byte counts.
bool ReadHeader(PayloadReader& reader, SettingsContent& content) {
    int32_t stoneSet = 0;
    if (!ReadInt32(reader, stoneSet) || !ReadInt32(reader, content.gameMode)) return false;
    // A stored 0x00000105 gives stone set 5. A stored -1 keeps its low byte 0xFF, which reads back
    // as -1.
    content.stoneSet = static_cast<int8_t>(stoneSet & 0xFF);
    return ReadByte(reader, content.background) && ReadByte(reader, content.music) &&
           ReadByte(reader, content.soundFx) && ReadByte(reader, content.chapterinfo) &&
           ReadByte(reader, content.rasterlines);
}

// A name is written up to its first zero byte, as that byte ends it in the
// file, and no longer than a reader takes.
void AppendRecord(std::vector<uint8_t>& bytes, const ScoreEntry& entry) {
    // Taking the view from c_str() stops at any embedded zero, so no zero is written inside a
    // name. A 40-character name writes only its first 32.
    const std::string_view name = std::string_view(entry.entryName.c_str()).substr(0, kMaxNameLength);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    // Negative values are written as their two's-complement bits, and ReadInt32 casts them back.
    AppendLe32(bytes, static_cast<uint32_t>(entry.entryScore));
    AppendLe32(bytes, static_cast<uint32_t>(entry.entryChapter));
    AppendLe32(bytes, static_cast<uint32_t>(entry.entryDate));
}

}  // namespace

bool ParseSettingsPayload(std::span<const uint8_t> payload, SettingsContent& content, PayloadSource source) {
    PayloadReader reader{payload};
    if (!ReadHeader(reader, content)) return false;
    for (auto& table : content.rows) {
        for (ScoreEntry& entry : table) {
            if (!ReadRecord(reader, entry, source)) return false;
        }
    }
    // A server file must end exactly after its last record; the own file may carry further bytes,
    // which are ignored.
    return source == PayloadSource::OwnFile || reader.position == payload.size();
}

std::vector<uint8_t> SettingsPayloadBytes(const SettingsContent& content) {
    std::vector<uint8_t> bytes;
    // The stone set is sign-extended, so -1 is written as four 0xFF bytes.
    AppendLe32(bytes, static_cast<uint32_t>(static_cast<int32_t>(content.stoneSet)));
    AppendLe32(bytes, static_cast<uint32_t>(content.gameMode));
    for (uint8_t option :
         {content.background, content.music, content.soundFx, content.chapterinfo, content.rasterlines}) {
        bytes.push_back(option);
    }
    for (const auto& table : content.rows) {
        for (const ScoreEntry& entry : table) AppendRecord(bytes, entry);
    }
    return bytes;
}

SettingsContent DefaultSettingsContent() {
    SettingsContent content;
    for (auto& table : content.rows) {
        // Each row scores 40 less than the one above: row 1 gets 4040 - 40 = 4000, and row 2 gets
        // 3960.
        for (int32_t row = 1; row <= kRankedRows; ++row) {
            ScoreEntry& entry = table[static_cast<size_t>(row - 1)];
            entry.entryName = "Halvendor";
            entry.entryScore = 4040 - 40 * row;
            entry.entryChapter = 0;
            entry.entryDate = kDefaultDate;
        }
    }
    return content;
}

OptionValues OptionValuesOf(const SettingsContent& content) {
    // The order is stone set, game mode, then the five option bytes as the header lays them out;
    // SetOptionValues reads indexes 0 to 6 in the same order.
    return {content.stoneSet, content.gameMode,    content.background, content.music,
            content.soundFx,  content.chapterinfo, content.rasterlines};
}

void SetOptionValues(SettingsContent& content, const OptionValues& options) {
    // Each value is narrowed back to its field's type, so a value outside int8_t or uint8_t keeps
    // only its low byte.
    content.stoneSet = static_cast<int8_t>(options[0]);
    content.gameMode = options[1];
    content.background = static_cast<uint8_t>(options[2]);
    content.music = static_cast<uint8_t>(options[3]);
    content.soundFx = static_cast<uint8_t>(options[4]);
    content.chapterinfo = static_cast<uint8_t>(options[5]);
    content.rasterlines = static_cast<uint8_t>(options[6]);
}
