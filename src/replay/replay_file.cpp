/*
 * Turns a Replay into file bytes and reads such bytes back into a Replay, turning away anything
 * malformed with a short reason. The writer builds the body (the start record, the challenge when
 * the replay is challenged, then the raw step bytes) and packs it. It then writes the header, the
 * unpacked and packed sizes, the packed bytes, and a CRC over everything before the CRC. The
 * reader works in the same order and rejects the file before unpacking if the magic, version,
 * header bounds, length or CRC are wrong. Each Take helper only marks reader.failed, so callers
 * check once after a batch of reads.
 */
#include "replay/replay_file.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "replay/replay_bytes.h"
#include "replay/replay_steps.h"
#include "scores/container_stream.h"
#include "state/build_constants.h"
#include "state/game_mode.h"

namespace {

// The first four bytes of every replay; TakeMagicAndVersion compares them before reading anything
// else.
constexpr uint8_t kMagic[4] = {'Q', 'R', 'P', 'L'};
constexpr uint32_t kFlagStored = 1;
constexpr uint32_t kFlagChallenge = 2;
// A flags byte with any bit outside these two is judged damaged by HeaderIsPlausible.
constexpr uint32_t kKnownFlags = kFlagStored | kFlagChallenge;
constexpr size_t kLongestVersionText = 32;
constexpr size_t kLongestShownText = 16;  // the name entry's name, the bonus text
// Values that no game state comes near: a forged start holding more could
// make a pulse or a glide overflow.
constexpr int32_t kLargestStateValue = 1 << 20;
// The bound for glide and background floats, 1048576, the same as kLargestStateValue.
constexpr float kLargestPosition = 1 << 20;
// The allowance for the start record in the body size bound.
constexpr size_t kLargestStart = 4096;
// Each board is a 4-byte seed and an 8-byte draw count, 12 bytes. With 100000 boards that gives 64
// + 1,200,000 = 1,200,064.
constexpr size_t kLargestChallenge = 64 + kMostChallengeBoards * 12;
// Both the stated body size and the packed size must be at most this: 4096 + 1,200,064 +
// 16,777,216 = 17,981,376 bytes.
constexpr size_t kLargestBody = kLargestStart + kLargestChallenge + kMostReplayStepBytes;

// --- writing -------------------------------------------------------------------

void PutPulse(ByteWriter& writer, const PulseValue& pulse) {
    // Nothing in the file names the fields, so this order must match TakePulse field for field.
    for (const int32_t value :
         {pulse.value, pulse.lastStep, pulse.interval, pulse.step, pulse.minimum, pulse.maximum, pulse.bounce}) {
        PutI32(writer, value);
    }
    PutByte(writer, pulse.running);
}

void PutGlide(ByteWriter& writer, const GlideValue& glide) {
    PutByte(writer, glide.moving);
    for (const float value : {glide.targetX, glide.targetY, glide.x, glide.y, glide.stepX, glide.stepY}) {
        PutFloat(writer, value);
    }
    PutI32(writer, glide.lastStep);
    PutI32(writer, glide.interval);
}

void PutPointer(ByteWriter& writer, const PointerState& pointer) {
    PutByte(writer, pointer.keysOwn);
    for (const int32_t value : {pointer.keysX, pointer.keysY, pointer.row, pointer.column, pointer.place,
                                pointer.mouseX, pointer.mouseY, pointer.move}) {
        PutI32(writer, value);
    }
}

void PutChance(ByteWriter& writer, const RandomSourceState& chance) {
    PutU32(writer, chance.seed);
    // The draw count is written as an 8-byte word, which TakeChance reads back with the same
    // width.
    PutWord(writer, chance.draws, 8);
}

// The order here is the order TakeStart reads, split across TakeOptions, TakePointer and
// TakeAnimations. A field moved on one side only shifts every later field.
void PutStart(ByteWriter& writer, const ReplayStart& start) {
    for (const uint8_t option : {start.background, start.music, start.soundFx, start.chapterinfo, start.rasterlines}) {
        PutByte(writer, option);
    }
    PutByte(writer, static_cast<uint8_t>(start.stoneSet));
    PutChance(writer, start.chance);
    PutU32(writer, start.tick);
    PutI32(writer, start.entryThreshold);
    PutText(writer, start.nameBuffer);
    PutPointer(writer, start.pointer);
    PutFloat(writer, start.backgroundPosition1);
    PutFloat(writer, start.backgroundPosition2);
    for (const PulseValue* pulse : {&start.backgroundPulse, &start.blinkPulse, &start.highlightPulse,
                                    &start.labelPulse, &start.pausePulse, &start.captionPulse, &start.targetPulse,
                                    &start.pointsPulse}) {
        PutPulse(writer, *pulse);
    }
    for (const GlideValue* glide : {&start.labelGlide, &start.captionGlide, &start.targetGlide, &start.pointsGlide}) {
        PutGlide(writer, *glide);
    }
    PutI32(writer, start.cursorX);
    PutI32(writer, start.cursorY);
    PutText(writer, start.bonusText);
    PutI32(writer, start.lastSecondTick);
    PutI32(writer, start.lastCountTick);
}

void PutChallenge(ByteWriter& writer, const Challenge& challenge) {
    PutText(writer, challenge.name);
    PutI32(writer, challenge.score);
    PutI32(writer, challenge.chapters);
    // The count comes before the boards so the reader can check it against kMostChallengeBoards
    // before taking any.
    PutU32(writer, static_cast<uint32_t>(challenge.boards.size()));
    for (const RandomSourceState& board : challenge.boards) PutChance(writer, board);
}

std::vector<uint8_t> BodyBytes(const Replay& replay) {
    ByteWriter writer;
    PutStart(writer, replay.start);
    // The challenge is written only when the header's challenge flag will be set, and the reader
    // uses that flag to decide whether to read it.
    if (replay.challenged) PutChallenge(writer, replay.challenge);
    // The steps carry no length. They run to the end of the body, and TakeBody takes every byte
    // left after the start and challenge.
    writer.bytes.insert(writer.bytes.end(), replay.steps.begin(), replay.steps.end());
    return writer.bytes;
}

void PutHeader(ByteWriter& writer, const Replay& replay) {
    // assign discards anything in the writer, so the header must come first, into a fresh writer.
    writer.bytes.assign(std::begin(kMagic), std::end(kMagic));
    PutByte(writer, kReplayFormatVersion);
    PutText(writer, replay.version);
    // The mode is stored as one byte. The reader accepts only 0 up to kGameModeCount - 1.
    PutByte(writer, static_cast<uint32_t>(replay.start.gameMode));
    PutByte(writer, (replay.claim.stored ? kFlagStored : 0u) | (replay.challenged ? kFlagChallenge : 0u));
    PutI32(writer, replay.claim.score);
    PutI32(writer, replay.claim.chapters);
    PutI32(writer, replay.claim.date);
    PutText(writer, replay.claim.name);
    PutU32(writer, replay.waits);
}

// --- reading -------------------------------------------------------------------

bool InRange(int32_t value) { return value >= -kLargestStateValue && value <= kLargestStateValue; }

// Accepts 0 or 1. A negative int32 cast to uint32 becomes huge and fails, so -1 is turned away
// too.
bool IsSwitch(uint32_t value) { return value <= 1; }

// std::isfinite rejects NaN and infinities before the magnitude test, since NaN fails no
// comparison.
bool IsPosition(float value) { return std::isfinite(value) && std::fabs(value) <= kLargestPosition; }

bool IsPrintableText(const std::string& text) {
    // Accepts only space through tilde; an empty text passes.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// The name entry takes spaces to "z", ten at most.
bool IsNameText(const std::string& text) {
    // This is tighter than the 16-byte bound TakeText applies to the name buffer.
    if (text.size() > 10) return false;
    for (const char c : text) {
        if (c < ' ' || c > 'z') return false;
    }
    return true;
}

PulseValue TakePulse(ByteReader& reader) {
    PulseValue pulse;
    for (int32_t* value : {&pulse.value, &pulse.lastStep, &pulse.interval, &pulse.step, &pulse.minimum,
                           &pulse.maximum, &pulse.bounce}) {
        *value = TakeI32(reader);
    }
    // Every field is read before any check, so the reader's position stays the same whatever the
    // values are.
    pulse.running = static_cast<uint8_t>(TakeByte(reader));
    // lastStep has no check. The interval must be 0 to 1048576, and bounce and running must each
    // be 0 or 1. A bounce of -1 turns into 0xFFFFFFFF and fails.
    const bool plausible = InRange(pulse.value) && InRange(pulse.step) && InRange(pulse.minimum) &&
                           InRange(pulse.maximum) && pulse.interval >= 0 && pulse.interval <= kLargestStateValue &&
                           IsSwitch(static_cast<uint32_t>(pulse.bounce)) && IsSwitch(pulse.running);
    if (!plausible) reader.failed = true;
    return pulse;
}

GlideValue TakeGlide(ByteReader& reader) {
    GlideValue glide;
    glide.moving = static_cast<uint8_t>(TakeByte(reader));
    bool plausible = IsSwitch(glide.moving);
    for (float* value : {&glide.targetX, &glide.targetY, &glide.x, &glide.y, &glide.stepX, &glide.stepY}) {
        *value = TakeFloat(reader);
        plausible = plausible && IsPosition(*value);
    }
    glide.lastStep = TakeI32(reader);
    glide.interval = TakeI32(reader);
    // The moving flag, all six floats and the interval are judged together; lastStep is not
    // checked.
    if (!plausible || glide.interval < 0 || glide.interval > kLargestStateValue) reader.failed = true;
    return glide;
}

PointerState TakePointer(ByteReader& reader) {
    PointerState pointer;
    pointer.keysOwn = static_cast<uint8_t>(TakeByte(reader));
    bool plausible = IsSwitch(pointer.keysOwn);
    for (int32_t* value : {&pointer.keysX, &pointer.keysY, &pointer.row, &pointer.column, &pointer.place,
                           &pointer.mouseX, &pointer.mouseY, &pointer.move}) {
        *value = TakeI32(reader);
        plausible = plausible && InRange(*value);
    }
    if (!plausible) reader.failed = true;
    return pointer;
}

RandomSourceState TakeChance(ByteReader& reader) {
    RandomSourceState chance;
    chance.seed = TakeU32(reader);
    chance.draws = TakeWord(reader, 8);
    // A draw count over 2^28 is turned away.
    if (chance.draws > kMostRandomDraws) reader.failed = true;
    return chance;
}

void TakeOptions(ByteReader& reader, ReplayStart& start) {
    for (uint8_t* option : {&start.background, &start.music, &start.soundFx, &start.chapterinfo, &start.rasterlines}) {
        *option = static_cast<uint8_t>(TakeByte(reader));
        if (!IsSwitch(*option)) reader.failed = true;
    }
    // The byte is read as int8, so 128 to 255 become negative. Together with the >= 8 test, only
    // stone sets 0 to 7 pass.
    start.stoneSet = static_cast<int8_t>(TakeByte(reader));
    if (start.stoneSet < 0 || start.stoneSet >= 8) reader.failed = true;
}

void TakeAnimations(ByteReader& reader, ReplayStart& start) {
    start.backgroundPosition1 = TakeFloat(reader);
    start.backgroundPosition2 = TakeFloat(reader);
    if (!IsPosition(start.backgroundPosition1) || !IsPosition(start.backgroundPosition2)) reader.failed = true;
    for (PulseValue* pulse : {&start.backgroundPulse, &start.blinkPulse, &start.highlightPulse, &start.labelPulse,
                              &start.pausePulse, &start.captionPulse, &start.targetPulse, &start.pointsPulse}) {
        *pulse = TakePulse(reader);
    }
    for (GlideValue* glide : {&start.labelGlide, &start.captionGlide, &start.targetGlide, &start.pointsGlide}) {
        *glide = TakeGlide(reader);
    }
}

// The order must match PutStart.
void TakeStart(ByteReader& reader, ReplayStart& start) {
    TakeOptions(reader, start);
    start.chance = TakeChance(reader);
    start.tick = TakeU32(reader);
    start.entryThreshold = TakeI32(reader);
    start.nameBuffer = TakeText(reader, kLongestShownText);
    // The name buffer must pass both TakeText's 16-byte bound and IsNameText's 10-character,
    // space-to-"z" rule.
    if (!IsNameText(start.nameBuffer)) reader.failed = true;
    start.pointer = TakePointer(reader);
    TakeAnimations(reader, start);
    start.cursorX = TakeI32(reader);
    start.cursorY = TakeI32(reader);
    if (!InRange(start.cursorX) || !InRange(start.cursorY)) reader.failed = true;
    // The bonus text is held only to the bound passed to TakeText; its characters are not checked.
    start.bonusText = TakeText(reader, kLongestShownText);
    start.lastSecondTick = TakeI32(reader);
    start.lastCountTick = TakeI32(reader);
}

void TakeChallenge(ByteReader& reader, Challenge& challenge) {
    challenge.name = TakeText(reader, kLongestReplayName);
    challenge.score = TakeI32(reader);
    challenge.chapters = TakeI32(reader);
    const uint32_t count = TakeU32(reader);
    // An excessive count sets failed, so the loop below runs zero times. The loop also stops at
    // the first failed read, so a forged count cannot push more boards than the bytes hold.
    if (count > kMostChallengeBoards) reader.failed = true;
    for (uint32_t i = 0; i < count && !reader.failed; ++i) challenge.boards.push_back(TakeChance(reader));
}

// The header values that Replay does not keep: they steer reading only.
struct Header {
    uint32_t flags = 0;
    uint32_t bodySize = 0;
    uint32_t packedSize = 0;
};

// Up to the version: whatever follows may be laid out otherwise in another
// format.
std::string TakeMagicAndVersion(ByteReader& reader, Replay& replay) {
    const std::span<const uint8_t> magic = TakeBytes(reader, 4);
    // A file shorter than four bytes fails the take, and any other first four bytes fail the
    // compare. Both give "not a replay".
    if (reader.failed || !std::equal(magic.begin(), magic.end(), std::begin(kMagic))) return "not a replay";
    // The format byte is judged only after the version text is read, so a newer file can be
    // reported with the version that made it.
    const uint32_t format = TakeByte(reader);
    replay.version = TakeText(reader, kLongestVersionText);
    if (reader.failed) return "cut short";
    // The version is printed to a terminal and shown to the player: a byte
    // that is no printable character would be a command to the terminal.
    if (!IsPrintableText(replay.version)) return "damaged";
    if (format > kReplayFormatVersion) return "made by a newer quorel (" + replay.version + ")";
    // An older format is reported as damaged.
    if (format != kReplayFormatVersion) return "damaged";
    return {};
}

// Nothing is checked here. The caller looks at reader.failed and then at HeaderIsPlausible. The
// two sizes are the ones ReplayFileBytes writes right after PutHeader.
void TakeClaim(ByteReader& reader, Replay& replay, Header& header) {
    replay.start.gameMode = static_cast<int32_t>(TakeByte(reader));
    header.flags = TakeByte(reader);
    replay.claim.score = TakeI32(reader);
    replay.claim.chapters = TakeI32(reader);
    replay.claim.date = TakeI32(reader);
    replay.claim.name = TakeText(reader, kLongestReplayName);
    replay.claim.stored = (header.flags & kFlagStored) != 0;
    replay.challenged = (header.flags & kFlagChallenge) != 0;
    replay.waits = TakeU32(reader);
    header.bodySize = TakeU32(reader);
    header.packedSize = TakeU32(reader);
}

bool HeaderIsPlausible(const Replay& replay, const Header& header) {
    // These bounds keep UnpackStream from being asked for more than kLargestBody bytes, and keep
    // the packed span within that size as well.
    return replay.start.gameMode >= 0 && replay.start.gameMode < kGameModeCount && (header.flags & ~kKnownFlags) == 0 &&
           replay.waits <= kMostReplayWaits && header.bodySize <= kLargestBody && header.packedSize <= kLargestBody;
}

std::string TakeBody(std::span<const uint8_t> packed, const Header& header, Replay& replay) {
    // The stated body size is handed to UnpackStream as the size it must produce.
    const std::optional<std::vector<uint8_t>> body = UnpackStream(packed, header.bodySize);
    if (!body) return "damaged";
    ByteReader reader{*body};
    TakeStart(reader, replay.start);
    if (replay.challenged) TakeChallenge(reader, replay.challenge);
    if (reader.failed) return "damaged";
    // reader.at is where the start and challenge ended; the rest of the body is the step records.
    replay.steps.assign(body->begin() + static_cast<std::ptrdiff_t>(reader.at), body->end());
    if (replay.steps.size() > kMostReplayStepBytes) return "too long";
    // This walks every record, so a broken record or a wait count different from the header's is
    // caught before the replay runs.
    if (!StepsHoldWaits(replay.steps, replay.waits)) return "damaged";
    return {};
}

}  // namespace

// A bitwise CRC-32 without a table. 0u - (crc & 1u) is all ones when the low bit is set, so the
// polynomial is XORed in only then. For "123456789" the result is 0xCBF43926.
uint32_t ReplayCrc(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int32_t bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<uint8_t> ReplayFileBytes(const Replay& replay) {
    const std::vector<uint8_t> body = BodyBytes(replay);
    const std::vector<uint8_t> packed = PackStream(body);
    ByteWriter writer;
    PutHeader(writer, replay);
    // The sizes are not part of PutHeader, but TakeClaim reads them as the header's last two
    // fields.
    PutU32(writer, static_cast<uint32_t>(body.size()));
    PutU32(writer, static_cast<uint32_t>(packed.size()));
    writer.bytes.insert(writer.bytes.end(), packed.begin(), packed.end());
    // The CRC covers the header, the sizes and the packed bytes, and it is the last four bytes of
    // the file.
    PutU32(writer, ReplayCrc(writer.bytes));
    return writer.bytes;
}

ReplayRead ReadReplayFile(std::span<const uint8_t> bytes) {
    Replay replay;
    ByteReader reader{bytes};
    if (std::string problem = TakeMagicAndVersion(reader, replay); !problem.empty()) return {{}, problem};
    // Only the exact build that recorded a replay replays it; any other version text is reported
    // by name.
    if (replay.version != kVersionText) return {{}, "recorded by " + replay.version};
    Header header;
    TakeClaim(reader, replay, header);
    if (reader.failed) return {{}, "cut short"};
    // This is checked apart from HeaderIsPlausible so an over-long recording gets "too long"
    // rather than "damaged".
    if (replay.waits > kMostReplayWaits) return {{}, "too long"};
    if (!HeaderIsPlausible(replay, header)) return {{}, "damaged"};
    // This is a view into the caller's bytes. It must stay alive until TakeBody has unpacked it.
    const std::span<const uint8_t> packed = TakeBytes(reader, header.packedSize);
    const uint32_t crc = TakeU32(reader);
    if (reader.failed) return {{}, "cut short"};
    // Trailing bytes after the CRC count as damage. The reader has consumed at least the 4-byte
    // CRC, so first(size - 4) cannot underflow.
    if (reader.at != bytes.size() || crc != ReplayCrc(bytes.first(bytes.size() - 4))) return {{}, "damaged"};
    // The body is unpacked only after the CRC has matched.
    if (std::string problem = TakeBody(packed, header, replay); !problem.empty()) return {{}, problem};
    return {std::move(replay), {}};
}
