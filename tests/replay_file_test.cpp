// The replay file on its own: what is written reads back whole, and every
// way a file can be cut, damaged, forged or made by another version is
// turned away with a plain reason before anything is re-simulated.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "replay/replay_bytes.h"
#include "replay/replay_file.h"
#include "replay/replay_steps.h"
#include "scores/byte_order.h"
#include "state/build_constants.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills every part a file carries (start state, claim, challenge and steps) with values that
// stress the encoding. These include a tick near the 32-bit limit, a negative fractional position,
// a negative cursor delta and a wait of 70000 ms.
Replay SampleReplay() {
    Replay replay;
    replay.version = kVersionText;
    replay.start.gameMode = 4;
    replay.start.background = 1;
    replay.start.stoneSet = 3;
    replay.start.chance = {123456789u, 98765};
    replay.start.tick = 0xFFFFFF00u;
    replay.start.entryThreshold = 40;
    replay.start.nameBuffer = "Ada";
    replay.start.pointer.mouseX = 300;
    replay.start.backgroundPosition1 = -17.25f;
    replay.start.labelGlide.x = 8.0f;
    replay.start.backgroundPulse.interval = 33;
    replay.claim = {true, "Ada", 4321, 7, 1700000000};
    replay.challenged = true;
    replay.challenge = {"Bo", 999, 3, {{1, 2}, {1, 500}, {7, 9000}}};
    AppendWaitStep(replay.steps, 16, kEventNone, 0);
    AppendCursorStep(replay.steps, -5, 300);
    AppendWaitStep(replay.steps, 15, kEventChar, 'p');
    // 70000 ms does not fit in 16 bits, so this delta needs a longer encoding than the short waits
    // before it.
    AppendWaitStep(replay.steps, 70000, kEventArrowUp, 0);
    AppendWaitStep(replay.steps, 3, kEventLeftButton, 0);
    AppendDateStep(replay.steps, 1700000000);
    // Four wait steps were appended; the cursor and date steps do not count as waits.
    replay.waits = 4;
    return replay;
}

// The header's fields lie after the magic, the format byte and the version.
size_t WaitsOffset(const Bytes& file) { return 6 + file[5] + 2 + 12 + 1 + file[6 + file[5] + 14]; }

void Reseal(Bytes& file) {
    // Drops the 4-byte trailing checksum and appends one computed over the changed bytes. The read
    // then fails on the change itself rather than on the checksum.
    file.resize(file.size() - 4);
    AppendLe32(file, ReplayCrc(file));
}

TEST(ReplayFile, WhatIsWrittenReadsBackWhole) {
    const Replay replay = SampleReplay();
    // A straight round trip: the bytes written for the sample are read back and compared field by
    // field.
    const ReplayRead read = ReadReplayFile(ReplayFileBytes(replay));
    ASSERT_TRUE(read.replay) << read.problem;
    const Replay& back = *read.replay;
    EXPECT_EQ(back.start.gameMode, 4);
    EXPECT_EQ(back.start.stoneSet, 3);
    EXPECT_EQ(back.start.chance.seed, 123456789u);
    EXPECT_EQ(back.start.chance.draws, 98765u);
    EXPECT_EQ(back.start.tick, 0xFFFFFF00u);
    EXPECT_EQ(back.start.nameBuffer, "Ada");
    EXPECT_EQ(back.start.pointer.mouseX, 300);
    EXPECT_EQ(back.start.backgroundPosition1, -17.25f);
    EXPECT_EQ(back.start.backgroundPulse.interval, 33);
    EXPECT_EQ(back.claim.name, "Ada");
    EXPECT_EQ(back.claim.score, 4321);
    EXPECT_EQ(back.claim.date, 1700000000);
    ASSERT_TRUE(back.challenged);
    EXPECT_EQ(back.challenge.boards.size(), 3u);
    EXPECT_EQ(back.challenge.boards[2].draws, 9000u);
    EXPECT_EQ(back.steps, replay.steps);
    EXPECT_EQ(back.waits, 4u);
}

TEST(ReplayFile, StepRecordsReadBackInOrder) {
    const Replay replay = SampleReplay();
    size_t at = 0;
    ReplayStep step = ReadStep(replay.steps, at);
    EXPECT_EQ(step.kind, ReplayStep::Kind::Wait);
    EXPECT_EQ(step.delta, 16u);
    EXPECT_EQ(at, 1u) << "an empty wait of 16 ms takes one byte";
    step = ReadStep(replay.steps, at);
    EXPECT_EQ(step.kind, ReplayStep::Kind::Cursor);
    EXPECT_EQ(step.dx, -5);
    EXPECT_EQ(step.dy, 300);
    step = ReadStep(replay.steps, at);
    EXPECT_EQ(step.event, kEventChar);
    EXPECT_EQ(step.charCode, 'p');
    step = ReadStep(replay.steps, at);
    EXPECT_EQ(step.event, kEventArrowUp);
    EXPECT_EQ(step.delta, 70000u);
    step = ReadStep(replay.steps, at);
    EXPECT_EQ(step.event, kEventLeftButton);
    step = ReadStep(replay.steps, at);
    EXPECT_EQ(step.kind, ReplayStep::Kind::Date);
    EXPECT_EQ(step.date, 1700000000);
    // Once the steps are used up, ReadStep returns Broken.
    EXPECT_EQ(ReadStep(replay.steps, at).kind, ReplayStep::Kind::Broken) << "nothing after the last";
}

TEST(ReplayFile, AFileCutShortAnywhereIsToldSo) {
    const Bytes whole = ReplayFileBytes(SampleReplay());
    // Every proper prefix, from empty to one byte short, must fail. Below 4 bytes the file is not
    // recognised at all; from there on it is reported as cut short.
    for (size_t size = 0; size < whole.size(); ++size) {
        const ReplayRead read = ReadReplayFile(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(read.replay) << size;
        EXPECT_EQ(read.problem, size < 4 ? "not a replay" : "cut short") << size;
    }
}

// One way of spoiling a good file: a label for failure messages, the change to apply, and the
// problem the reader must report.
struct BadFile {
    const char* name;
    void (*change)(Bytes& file);
    const char* problem;
};

TEST(ReplayFile, DamagedForgedAndOtherVersionsAreToldApart) {
    const std::vector<BadFile> cases{
        {"another file altogether", [](Bytes& f) { f.assign({'P', 'K', 3, 4, 0, 0}); }, "not a replay"},
        {"a byte of the body turned", [](Bytes& f) { f[f.size() / 2] ^= 0x10; }, "damaged"},
        {"a byte after the end", [](Bytes& f) { f.push_back(0); }, "damaged"},
        {"a billion waits claimed",
         [](Bytes& f) {
             // Rewrites only the header's wait count and reseals the file. A count of a billion is
             // refused as too long rather than as damaged.
             StoreLe32(&f[WaitsOffset(f)], 1000000000u);
             Reseal(f);
         },
         "too long"},
        {"one wait more claimed than there are",
         [](Bytes& f) {
             // Five waits are claimed against the four recorded, so the steps run out and the file
             // reads as damaged.
             StoreLe32(&f[WaitsOffset(f)], 5);
             Reseal(f);
         },
         "damaged"},
        {"a future format",
         [](Bytes& f) {
             // Byte 4 holds the format. An unknown format is reported as coming from a newer
             // build, not as damaged.
             f[4] = 2;
             Reseal(f);
         },
         "made by a newer quorel (quorel v1.05)"},
        {"a version holding a terminal's escape",
         [](Bytes& f) {
             // Byte 6 starts the version text; an escape character there makes the file damaged,
             // not a version to name.
             f[6] = 0x1b;
             Reseal(f);
         },
         "damaged"},
        {"a game mode past the last", [](Bytes& f) {
             // The byte right after the version text holds the game mode, and the case puts it
             // past the last mode.
             f[6 + f[5]] = 6;
             Reseal(f);
         },
         "damaged"},
    };
    // Each case starts from a fresh, well-formed file, so the changes never pile up.
    for (const BadFile& bad : cases) {
        Bytes file = ReplayFileBytes(SampleReplay());
        bad.change(file);
        const ReplayRead read = ReadReplayFile(file);
        EXPECT_FALSE(read.replay) << bad.name;
        EXPECT_EQ(read.problem, bad.problem) << bad.name;
    }
}

TEST(ReplayFile, AnotherVersionOfTheGameIsNamed) {
    Replay replay = SampleReplay();
    // A well-formed file with a different version text is refused with that version named.
    replay.version = "quorel v1.04";
    const ReplayRead read = ReadReplayFile(ReplayFileBytes(replay));
    EXPECT_FALSE(read.replay);
    EXPECT_EQ(read.problem, "recorded by quorel v1.04");
}

// A start no game leaves behind would make pulses and glides overflow or
// turn a position into no number at all.
TEST(ReplayFile, AForgedStartIsTurnedAway) {
    // Each forgery changes one field of a good replay, and the file is then written out normally
    // with a valid checksum. The reader must therefore catch it by checking the values themselves.
    const std::vector<void (*)(Replay&)> forgeries{
        [](Replay& r) { r.start.labelGlide.x = std::numeric_limits<float>::quiet_NaN(); },
        [](Replay& r) { r.start.backgroundPosition2 = std::numeric_limits<float>::infinity(); },
        [](Replay& r) { r.start.blinkPulse.step = std::numeric_limits<int32_t>::max(); },
        [](Replay& r) { r.start.pointer.row = std::numeric_limits<int32_t>::min(); },
        [](Replay& r) { r.start.stoneSet = 9; },
        [](Replay& r) { r.start.nameBuffer = "far too long a name"; },
        [](Replay& r) { r.start.chance.draws = kMostRandomDraws + 1; },
        [](Replay& r) { r.challenge.boards.push_back({1, uint64_t{1} << 40}); },
        [](Replay& r) { r.steps.push_back(0xC7); },
    };
    for (size_t i = 0; i < forgeries.size(); ++i) {
        Replay replay = SampleReplay();
        forgeries[i](replay);
        const ReplayRead read = ReadReplayFile(ReplayFileBytes(replay));
        EXPECT_FALSE(read.replay) << i;
        EXPECT_EQ(read.problem, "damaged") << i;
    }
}

TEST(ReplayFile, SmallNumbersTakeFewBytesAndHugeOnesFail) {
    ByteWriter writer;
    // Small magnitudes take one byte each, 64 needs two, and each int32 extreme needs five:
    // 1+1+1+1+1+2+5+5 makes 17 bytes.
    for (const int32_t value : {0, -1, 1, 63, -64, 64, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()}) {
        PutSignedVarint(writer, value);
    }
    EXPECT_EQ(writer.bytes.size(), 1u + 1 + 1 + 1 + 1 + 2 + 5 + 5);
    ByteReader reader{writer.bytes};
    for (const int32_t value : {0, -1, 1, 63, -64, 64, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()}) {
        EXPECT_EQ(TakeSignedVarint(reader), value);
    }
    EXPECT_FALSE(reader.failed);
    // Four continuation bytes carry 28 bits, and the fifth byte's 0x10 sets a bit past the 32 a
    // value can hold. Decoding must set failed rather than wrap.
    const Bytes tooLong{0x80, 0x80, 0x80, 0x80, 0x10};
    ByteReader overflow{tooLong};
    TakeVarint(overflow);
    EXPECT_TRUE(overflow.failed);
}

}  // namespace
