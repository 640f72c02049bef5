/*
 * Checks the settings container from the inside out: PackStream and UnpackStream on fixed and
 * random bytes, ScrambleBuffer's key walk, then WriteContainer, ReadContainer and
 * PlainFromContainer on whole files. Random inputs come from seeded generators whose seed is
 * printed on failure, so a failing case can be made again. Fixed expectations pin the packed bytes
 * themselves, since the packer's choices are part of the file format. Damaged or forged containers
 * must give no data, never part of it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "forged_container.h"
#include "headless_game.h"
#include "mixed_bytes.h"
#include "platform/test_control.h"
#include "scores/byte_order.h"
#include "scores/container_file.h"
#include "scores/container_scramble.h"
#include "scores/container_stream.h"
#include "scores/file_bytes.h"
#include "scores/settings_payload.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// alphabet bounds the byte values: 2 gives only 0 and 1, which pack well, while 256 gives noise
// that barely packs.
Bytes RandomBytes(std::mt19937& random, size_t size, uint32_t alphabet) {
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % alphabet);
    return bytes;
}

// Reads up to 1 GiB; a missing file reads as empty.
Bytes ReadWhole(const std::string& path) { return ReadFileBytes(path, 1u << 30).value_or(Bytes{}); }

TEST(PackStream, WorkedExample) {
    const Bytes packed = PackStream(FromText("klmklmklmklmN"));
    EXPECT_EQ(packed, (Bytes{0x6B, 0x00, 0x3C, 0x6C, 0x6D, 0x02, 0x4E}));
    // UnpackStream is told the plain size, 13, that the stream unfolds to.
    EXPECT_EQ(UnpackStream(packed, 13), FromText("klmklmklmklmN"));
}

TEST(PackStream, SixteenEqualBytesMakeOneOverlappingMatch) {
    const Bytes packed = PackStream(Bytes(16, 'a'));
    // 'a', then a tag word with 1 (match), 110110 (length 15), 00 (offset
    // code 2), then the offset byte 0: offset 1.
    EXPECT_EQ(packed, (Bytes{'a', 0x00, 0xEC, 0x00}));
    // Offset 1 with length 15 copies bytes the copy itself is still writing, so the unpacker must
    // go byte by byte to rebuild all 16.
    EXPECT_EQ(UnpackStream(packed, 16), Bytes(16, 'a'));
}

TEST(PackStream, ShortInputs) {
    EXPECT_TRUE(PackStream({}).empty());
    // One byte packs to itself, with no tag word.
    EXPECT_EQ(PackStream(Bytes{7}), Bytes{7});
    // Up to five bytes everything is a literal: 0 bits in one tag word.
    EXPECT_EQ(PackStream(FromText("aaaaa")), (Bytes{'a', 0, 0, 'a', 'a', 'a', 'a'}));
}

TEST(PackStream, RoundTripsAllKindsOfInput) {
    const uint32_t seed = 20240611;
    std::mt19937 random(seed);
    // Inputs cover two bytes, a short repeat, alphabets of 2, 4 and 256, a 70000-byte run of
    // zeros, 200000 mixed bytes and a real settings payload.
    const std::vector<Bytes> inputs = {
        Bytes{1, 2},
        FromText("abcdabcdabcd"),
        RandomBytes(random, 17, 2),
        RandomBytes(random, 1000, 4),
        RandomBytes(random, 5000, 256),
        Bytes(70000, 0),
        MixedBytes(random, 200000),
        SettingsPayloadBytes(DefaultSettingsContent()),
    };
    for (size_t index = 0; index < inputs.size(); ++index) {
        // Unpacking must restore each input exactly; the seed in the message rebuilds the random
        // ones.
        const Bytes packed = PackStream(inputs[index]);
        EXPECT_EQ(UnpackStream(packed, static_cast<uint32_t>(inputs[index].size())), inputs[index])
            << "input " << index << ", seed " << seed;
        EXPECT_EQ(PackStream(inputs[index]), packed) << "the same content packs the same way";
    }
}

// The packer's every choice is part of the format: these streams, of inputs
// small and large (on both sides of where the packer changes how it keeps
// the positions of its hashes), were made by the packer as the format
// describes it, and must come out byte for byte the same.
TEST(PackStream, StreamsStayByteForByteAsTheFormatDescribes) {
    struct Known {
        size_t size;
        uint64_t digest;
        size_t packedSize;
    };
    const std::vector<Known> known = {
        {1, 0x44bcb7d473cc327dull, 1},         {5, 0xae85a14bd7464a89ull, 7},
        {100, 0x85573b3ff19de16eull, 114},     {4095, 0xecec0a10ee5e3c27ull, 2505},
        {65536, 0x58a6d60e207cb716ull, 27272}, {131071, 0x75d3e3b8e478e3f5ull, 54893},
        {131072, 0x6c3d3b376edf4853ull, 53457}, {200000, 0x01a968c58fc6480aull, 76754},
    };
    for (const Known& input : known) {
        // Seeding with the size makes each input fixed by its size alone, so the table stores no
        // bytes.
        std::mt19937 random(static_cast<uint32_t>(input.size));
        const Bytes packed = PackStream(MixedBytes(random, input.size));
        // A 64-bit FNV-1a digest of the packed stream: start from the offset basis, xor in each
        // byte, then multiply by the prime.
        uint64_t digest = 1469598103934665603ull;
        for (uint8_t byte : packed) digest = (digest ^ byte) * 1099511628211ull;
        EXPECT_EQ(packed.size(), input.packedSize) << input.size << " bytes";
        EXPECT_EQ(digest, input.digest) << input.size << " bytes";
    }
}

TEST(ScrambleBuffer, UndoesItselfAndNeverMovesOrMakesZeros) {
    const uint32_t seed = 77;
    std::mt19937 random(seed);
    for (int round = 0; round < 50; ++round) {
        // Odd rounds draw from three values, so about a third of the bytes are zero and the rule
        // on zeros is tested often.
        const Bytes original = RandomBytes(random, 1 + random() % 200, round % 2 == 0 ? 256 : 3);
        Bytes scrambled = original;
        ScrambleBuffer(scrambled);
        for (size_t index = 0; index < original.size(); ++index) {
            // Zero must stay zero and non-zero must stay non-zero, both ways.
            ASSERT_EQ(original[index] == 0, scrambled[index] == 0) << "seed " << seed << ", round " << round;
        }
        ScrambleBuffer(scrambled);
        ASSERT_EQ(scrambled, original) << "seed " << seed << ", round " << round;
    }
}

TEST(ScrambleBuffer, KeyWalksBackwardsOverNonZeroBytesOnly) {
    Bytes withZeros = {0x41, 0, 0x42, 0, 0, 0x43};
    Bytes withoutZeros = {0x41, 0x42, 0x43};
    ScrambleBuffer(withZeros);
    ScrambleBuffer(withoutZeros);
    // The zeros are passed over without using up a key position, so the non-zero bytes scramble as
    // they would with no zeros between them.
    EXPECT_EQ(withZeros, (Bytes{withoutZeros[0], 0, withoutZeros[1], 0, 0, withoutZeros[2]}));
    // Position 16 is the key's closing zero; then 15, 14, ...
    EXPECT_EQ(withoutZeros, (Bytes{0x41, static_cast<uint8_t>(0x42 ^ ScrambleKey[15]),
                                   static_cast<uint8_t>(0x43 ^ ScrambleKey[14])}));
}

TEST(ScrambleBuffer, ByteEqualToItsKeyByteKeepsItsValue) {
    Bytes bytes = {0x10, ScrambleKey[15], ScrambleKey[14]};
    ScrambleBuffer(bytes);
    // Neither byte changes, where xor with its own key byte would have made it zero.
    EXPECT_EQ(bytes, (Bytes{0x10, ScrambleKey[15], ScrambleKey[14]}));
    // After 0..16 the walk starts over at 16.
    Bytes cycle(18, 0xFF);
    ScrambleBuffer(cycle);
    // Byte i of a zero-free buffer takes key position 16 - i: byte 16 takes position 0, and byte
    // 17 takes 16 again, the closing zero, so it keeps 0xFF.
    EXPECT_EQ(cycle[16], 0xFF ^ ScrambleKey[0]);
    EXPECT_EQ(cycle[17], 0xFF);
}

class ContainerFileTest : public ::testing::Test {
protected:
    // Seeds the program's random draws so each test starts from the same state.
    void SetUp() override { SeedRandom(99); }
    void Write(const Bytes& bytes) { ASSERT_TRUE(WriteFileBytes("plain.bin", bytes)); }
    ScratchDirectory scratch;
};

TEST_F(ContainerFileTest, SettingsFilesAndMixedContentRoundTrip) {
    std::mt19937 random(5);
    SettingsContent custom = DefaultSettingsContent();
    custom.rows[3][7].entryName = "Zoe";
    custom.rows[5][99].entryScore = -12;
    const std::vector<Bytes> inputs = {SettingsPayloadBytes(DefaultSettingsContent()), SettingsPayloadBytes(custom),
                                       MixedBytes(random, 30000), RandomBytes(random, 4000, 2)};
    for (const Bytes& input : inputs) {
        Write(input);
        // WriteContainer replaces plain.bin with its container and gives the bytes written, 0 on
        // failure.
        const size_t written = WriteContainer("plain.bin");
        EXPECT_GT(written, kContainerHeaderSize);
        // Each of these inputs shrinks, so the container stays below input plus header, and the
        // returned size is what lands on disk.
        EXPECT_LT(written, input.size() + kContainerHeaderSize);
        EXPECT_EQ(std::filesystem::file_size("plain.bin"), written);
        EXPECT_EQ(ReadContainer("plain.bin"), input);
    }
}

TEST_F(ContainerFileTest, TwoContainersOfOneContentDifferOnlyInTheirFirstFourBytes) {
    const Bytes payload = SettingsPayloadBytes(DefaultSettingsContent());
    Write(payload);
    WriteContainer("plain.bin");
    const Bytes first = ReadWhole("plain.bin");
    Write(payload);
    WriteContainer("plain.bin");
    const Bytes second = ReadWhole("plain.bin");
    ASSERT_EQ(first.size(), second.size());
    // Only the first four bytes differ between two writes of one content; the rest shows packing
    // and scrambling give the same result each time.
    EXPECT_NE(Bytes(first.begin(), first.begin() + 4), Bytes(second.begin(), second.begin() + 4));
    EXPECT_EQ(Bytes(first.begin() + 4, first.end()), Bytes(second.begin() + 4, second.end()));
}

// Left plain, such a file would read back as no data; in its container it
// reads back whole, only a little longer than it was.
TEST_F(ContainerFileTest, FileThatDoesNotShrinkIsStoredInAContainerAllTheSame) {
    std::mt19937 random(8);
    for (size_t size : {size_t{1}, size_t{2}, size_t{17}, size_t{300}, size_t{5000}}) {
        const Bytes noise = RandomBytes(random, size, 256);
        Write(noise);
        const size_t written = WriteContainer("plain.bin");
        EXPECT_GT(written, size) << size;
        // Noise grows instead of shrinking, but never past LargestContainerSize for its size, and
        // still reads back whole.
        EXPECT_LE(written, LargestContainerSize(size)) << size;
        EXPECT_EQ(ReadContainer("plain.bin"), noise) << size;
    }
    // A missing source gives 0 and makes no file.
    EXPECT_EQ(WriteContainer("missing.bin"), 0u);
    EXPECT_FALSE(std::filesystem::exists("missing.bin"));
}

TEST_F(ContainerFileTest, ShortOrMissingFilesGiveNoData) {
    EXPECT_FALSE(ReadContainer("missing.bin"));
    Write(Bytes{1, 2, 3, 4, 5, 6, 7});
    // Seven bytes and an empty file are both too short to hold a container.
    EXPECT_FALSE(ReadContainer("plain.bin"));
    Write({});
    EXPECT_FALSE(ReadContainer("plain.bin"));
}

struct DamagedCase {
    const char* what;
    Bytes container;
};

TEST(PlainFromContainer, DamagedContainersGiveNoData) {
    const Bytes good = ContainerFromPlain(SettingsPayloadBytes(DefaultSettingsContent()));
    ASSERT_FALSE(good.empty());
    const Bytes runawayCode = {'a', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::vector<DamagedCase> cases = {
        {"empty file", {}},
        {"seven bytes", Bytes(7, 0x33)},
        {"header only", MakeContainer(5, {})},
        {"stated size zero", MakeContainer(0, {'a'})},
        {"stated size just over the bound", MakeContainer(kMaxPlainSize + 1, PackStream(Bytes(16, 'a')))},
        {"stated size 4 GiB", MakeContainer(0xFFFFFFFFu, PackStream(Bytes(16, 'a')))},
        {"stream runs out", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {"stream runs out inside a tag word", MakeContainer(3, {'a', 0x00})},
        {"match before the start", MakeContainer(5, {'a', 0x00, 0x80, 0x05})},
        {"match past the end", MakeContainer(3, {'a', 0x00, 0x80, 0x00})},
        {"endless length code", MakeContainer(1000, runawayCode)},
    };
    // Each damaged case must give no data at all, never a partial result.
    for (const DamagedCase& test : cases) EXPECT_FALSE(PlainFromContainer(test.container)) << test.what;
}

TEST(PlainFromContainer, BoundsAreExact) {
    // The same match as "match past the end" fits a stated size of 5.
    EXPECT_EQ(PlainFromContainer(MakeContainer(5, {'a', 0x00, 0x80, 0x00})), FromText("aaaaa"));
    // The largest stated size allowed still reads.
    const Bytes largest(kMaxPlainSize, 'q');
    const Bytes container = ContainerFromPlain(largest);
    ASSERT_FALSE(container.empty());
    EXPECT_EQ(PlainFromContainer(container), largest);
    // One byte over kMaxPlainSize cannot even be put in a container.
    EXPECT_TRUE(ContainerFromPlain(Bytes(kMaxPlainSize + 1, 'q')).empty());
}

// A few dozen forged bytes may state and unfold into 64 MiB; a reader that
// passes its own bound turns them away at the size field.
TEST_F(ContainerFileTest, CallersBoundTheStatedSize) {
    // A single run of 'A' as long as kMaxPlainSize, forged in under 40 bytes.
    const Bytes forged = ContainerOfRuns({{'A', kMaxPlainSize}});
    EXPECT_LT(forged.size(), 40u);
    const auto unfolded = PlainFromContainer(forged);
    ASSERT_TRUE(unfolded);
    EXPECT_EQ(unfolded->size(), kMaxPlainSize);
    // The caller's bound is inclusive: 1000 bytes read and 1001 do not, and ReadContainer takes
    // the same bound.
    EXPECT_FALSE(PlainFromContainer(forged, 1000));
    EXPECT_EQ(PlainFromContainer(ContainerOfRuns({{'A', 1000}}), 1000), Bytes(1000, 'A'));
    EXPECT_FALSE(PlainFromContainer(ContainerOfRuns({{'A', 1001}}), 1000));
    ASSERT_TRUE(WriteFileBytes("forged.bin", forged));
    EXPECT_FALSE(ReadContainer("forged.bin", 1000));
}

TEST(PlainFromContainer, NeverLooksAtTheFirstFourBytes) {
    Bytes container = ContainerFromPlain(FromText("klmklmklmklmNklmklmklmklmN"));
    ASSERT_FALSE(container.empty());
    // Bytes 0, 1 and 3 change, all within the first four, the ones that differ between writes of
    // the same content.
    container[0] = 0;
    container[1] = 0xFF;
    container[3] = 'O';
    EXPECT_EQ(PlainFromContainer(container), FromText("klmklmklmklmNklmklmklmklmN"));
}

}  // namespace
