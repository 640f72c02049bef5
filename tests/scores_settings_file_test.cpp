/*
 * Tests how LoadSettings, SaveSettings and the payload parser handle Quorel.ini. It covers the
 * defaults on a missing or damaged file, a full round trip of options and rows, and the
 * container's layout. It also covers the bound on names, where the player's own file and a score
 * server's file differ, and single fields that fall back alone. Scribble moves every option and
 * row 1 of each table away from its default before a load. ExpectDefaults then shows whether that
 * load left anything alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forged_container.h"
#include "headless_game.h"
#include "platform/test_control.h"
#include "score_rows.h"
#include "scores/container_file.h"
#include "scores/file_bytes.h"
#include "scores/score_tables.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "state/game_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The stored date of every default row; the display lines below show it as 10-03-09 11:30:12.
constexpr int32_t kDefaultDate = 1236684612;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        SetTestClock(1000);
        // A fixed seed and clock keep runs repeatable.
        SeedRandom(3);
        game.startDirectory = scratch.path().string() + "/";
        game.gameModeCaptions = {"60 Seconds", "90 Seconds", "120 Seconds", "60 Wired", "90 Wired", "120 Wired"};
    }
    void TearDown() override {
        ReleaseTestClock();
        ResetGameState();
    }

    // Tables are indexed by row from 1 to kRankedRows, while SettingsContent rows start at 0:
    // Row(2, 1) is content.rows[2][0].
    ScoreEntry& Row(int32_t mode, int32_t row) { return game.scores.ScoreTables[mode][row]; }

    // Every option and row 1 of every table away from its default, so that a
    // load that leaves anything alone shows.
    void Scribble() {
        game.board.stoneSet = 5;
        game.gameMode = 3;
        game.optionBackground = game.optionMusic = game.optionSoundFx = 0;
        game.optionChapterinfo = game.optionRasterlines = 0;
        // Score 1, chapter 2 and date 3 differ from every default row.
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) Row(mode, 1) = StoredRow("Scribble", 1, 2, 3);
    }

    void ExpectDefaults(const std::string& what) {
        EXPECT_EQ(game.board.stoneSet, 0) << what;
        EXPECT_EQ(game.gameMode, 0) << what;
        EXPECT_EQ(game.optionBackground, 1) << what;
        EXPECT_EQ(game.optionMusic, 1) << what;
        EXPECT_EQ(game.optionSoundFx, 1) << what;
        EXPECT_EQ(game.optionChapterinfo, 1) << what;
        EXPECT_EQ(game.optionRasterlines, 1) << what;
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
            for (int32_t row = 1; row <= kRankedRows; ++row) {
                const ScoreEntry& entry = Row(mode, row);
                ASSERT_EQ(entry.entryName, "Halvendor") << what;
                // Default scores fall by 40 per row: row 1 holds 4000 and row 100 holds 40.
                ASSERT_EQ(entry.entryScore, 4040 - 40 * row) << what;
                ASSERT_EQ(entry.entryChapter, 0) << what;
                ASSERT_EQ(entry.entryDate, kDefaultDate) << what;
            }
        }
        EXPECT_EQ(game.scores.StatusText, "online submit") << what;
    }

    // A fatal ASSERT here only leaves this helper; the calling test goes on.
    void WriteSettingsFile(const Bytes& bytes) { ASSERT_TRUE(WriteFileBytes(SettingsPath(), bytes)); }

    ScratchDirectory scratch;
};

TEST_F(SettingsFileTest, MissingFileGivesTheDefaultTablesAndOptions) {
    Scribble();
    LoadSettings();
    ExpectDefaults("no file");
    // In memory the display line ends in a space, which the text export drops.
    EXPECT_EQ(Row(0, 1).displayLine, "  1. Halvendor    4000   0 10-03-09 11:30:12 ");
    EXPECT_EQ(Row(5, 100).displayLine, "100. Halvendor      40   0 10-03-09 11:30:12 ");
}

struct OptionSet {
    int8_t stoneSet;
    int32_t gameMode;
    uint8_t background, music, soundFx, chapterinfo, rasterlines;
};

TEST_F(SettingsFileTest, SaveThenLoadKeepsEveryOptionAndStoredField) {
    // Between the two sets every option flips, so a field that is not read back shows in one of
    // them.
    const std::vector<OptionSet> optionSets = {{7, 5, 0, 1, 0, 1, 0}, {3, 2, 1, 0, 1, 0, 1}};
    for (const OptionSet& options : optionSets) {
        game.board.stoneSet = options.stoneSet;
        game.gameMode = options.gameMode;
        game.optionBackground = options.background;
        game.optionMusic = options.music;
        game.optionSoundFx = options.soundFx;
        game.optionChapterinfo = options.chapterinfo;
        game.optionRasterlines = options.rasterlines;
        // Falling scores keep the order through ranking; names of every
        // length, bytes above 127 and negative numbers all travel.
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
            for (int32_t row = 1; row <= kRankedRows; ++row) {
                const std::string name =
                    std::string(static_cast<size_t>((row + mode) % 15), static_cast<char>('a' + mode)) + "\xE9";
                // Scores fall from 4900 to -5000. Chapters start negative (row 1, mode 0 gives
                // -7), and dates too (-1000000 there).
                Row(mode, row) = StoredRow(name, 5000 - 100 * row, row * mode - 7, -1000000 + 86400 * row * mode);
            }
        }
        const Game saved = game;
        SaveSettings();
        ResetGameState();
        // ResetGameState clears the start directory, so it is restored for the load to find the
        // file.
        game.startDirectory = saved.startDirectory;
        LoadSettings();

        EXPECT_EQ(game.board.stoneSet, options.stoneSet);
        EXPECT_EQ(game.gameMode, options.gameMode);
        EXPECT_EQ(game.optionBackground, options.background);
        EXPECT_EQ(game.optionMusic, options.music);
        EXPECT_EQ(game.optionSoundFx, options.soundFx);
        EXPECT_EQ(game.optionChapterinfo, options.chapterinfo);
        EXPECT_EQ(game.optionRasterlines, options.rasterlines);
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
            for (int32_t row = 1; row <= kRankedRows; ++row) {
                const ScoreEntry& before = saved.scores.ScoreTables[mode][row];
                ASSERT_EQ(Row(mode, row).entryName, before.entryName) << mode << " " << row;
                ASSERT_EQ(Row(mode, row).entryScore, before.entryScore) << mode << " " << row;
                ASSERT_EQ(Row(mode, row).entryChapter, before.entryChapter) << mode << " " << row;
                ASSERT_EQ(Row(mode, row).entryDate, before.entryDate) << mode << " " << row;
            }
        }
    }
}

TEST_F(SettingsFileTest, SavedFileIsAContainerOfTheLaidOutPayload) {
    LoadSettings();
    SaveSettings();
    const auto payload = ReadContainer(SettingsPath());
    ASSERT_TRUE(payload);
    // The default tables give 600 records (6 tables × 100 rows) of 22 bytes each after the header.
    EXPECT_EQ(payload->size(), kSettingsHeaderSize + 600u * 22u);
    EXPECT_EQ(*payload, SettingsPayloadBytes(DefaultSettingsContent()));
    // Packing shrinks the default payload, so the file on disk is smaller than what it holds.
    EXPECT_LT(std::filesystem::file_size(SettingsPath()), payload->size());
    EXPECT_FALSE(std::filesystem::exists(SettingsPath() + ".tmp"));
}

TEST_F(SettingsFileTest, DamagedFilesGiveTheDefaults) {
    const Bytes payload = SettingsPayloadBytes(DefaultSettingsContent());
    Bytes unterminated = payload;
    unterminated.resize(payload.size() - 12);  // the last name loses its zero
    Bytes container = ContainerFromPlain(payload);
    // 40 bytes off the container's end, not off its payload.
    container.resize(container.size() - 40);
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"empty file", {}},
        {"five bytes", {1, 2, 3, 4, 5}},
        {"plain payload, not a container", payload},
        {"container cut short", container},
        {"payload of the header only", ContainerFromPlain(Bytes(payload.begin(), payload.begin() + 13))},
        {"payload ending inside a record", ContainerFromPlain(Bytes(payload.begin(), payload.end() - 100))},
        {"payload one byte short", ContainerFromPlain(Bytes(payload.begin(), payload.end() - 1))},
        {"last name without its zero", ContainerFromPlain(unterminated)},
    };
    for (const auto& [what, bytes] : files) {
        // Scribbled again before each file, so every damaged file has to bring back the defaults
        // on its own.
        Scribble();
        WriteSettingsFile(bytes);
        LoadSettings();
        ExpectDefaults(what);
    }
}

TEST_F(SettingsFileTest, PayloadReaderNeedsAllSixHundredRecords) {
    const Bytes payload = SettingsPayloadBytes(DefaultSettingsContent());
    Scribble();
    // A complete payload is accepted and restores every scribbled value.
    EXPECT_TRUE(ApplySettingsPayload(payload));
    ExpectDefaults("complete payload");
    // The 13-byte cut is the header alone (the header-only case above); 12 falls inside the
    // header, 14 one byte past it, and size - 13 and size - 1 inside the last record.
    for (size_t cut : {size_t{0}, size_t{12}, size_t{13}, size_t{14}, payload.size() - 13, payload.size() - 1}) {
        Scribble();
        EXPECT_FALSE(ApplySettingsPayload(Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut))));
        // A rejected payload still leaves the defaults in place, not the scribbled state.
        ExpectDefaults("cut at " + std::to_string(cut));
    }
}

// The forged files of a hostile score server, and a name one byte over the
// bound beside the longest one allowed.
struct BoundCase {
    const char* what;
    Bytes container;
};

std::vector<BoundCase> FilesBreakingABound(const std::string& longestName) {
    SettingsContent longest = DefaultSettingsContent();
    // Row 10 of table 5; rows here start at 0.
    longest.rows[4][9].entryName = longestName;
    // The writer would cut the name, so the byte goes in by hand.
    Bytes overlong = SettingsPayloadBytes(longest);
    // The name is all 'x', so an 'x' inserted before its first match makes a run one byte over the
    // bound.
    overlong.insert(std::search(overlong.begin(), overlong.end(), longestName.begin(), longestName.end()), 'x');
    return {
        {"a name one byte over the bound", ContainerFromPlain(overlong)},
        {"a name of 4000 bytes", ContainerWithLongName(4000)},
        {"forged: 64 MiB of one name in a few bytes", ContainerWithLongName(kMaxPlainSize - HeaderAndEmptyRecords())},
        {"a name of 1 MiB", ContainerWithLongName(1u << 20)},
        {"records padded to 64 MiB", ContainerWithLongName(0, kMaxPlainSize - HeaderAndEmptyRecords())},
    };
}

// A score server's file is bounded where it is read: one that breaks a bound
// is no score file, so merged tables can never grow past what the next save
// writes. The longest name allowed still reads.
TEST_F(SettingsFileTest, AScoreServersFileThatBreaksABoundIsNoScoreFile) {
    const std::string longestName(kMaxNameLength, 'x');
    for (const BoundCase& file : FilesBreakingABound(longestName)) {
        const std::optional<Bytes> payload = SettingsPayloadOf(file.container);
        auto content = std::make_unique<SettingsContent>();
        // Each file must fail, either when the payload is unwrapped or when it is parsed as a
        // score server's.
        EXPECT_FALSE(payload && ParseSettingsPayload(*payload, *content, PayloadSource::ScoreServer)) << file.what;
    }
    SettingsContent longest = DefaultSettingsContent();
    longest.rows[4][9].entryName = longestName;
    const std::optional<Bytes> payload = SettingsPayloadOf(ContainerFromPlain(SettingsPayloadBytes(longest)));
    auto content = std::make_unique<SettingsContent>();
    ASSERT_TRUE(payload && ParseSettingsPayload(*payload, *content, PayloadSource::ScoreServer));
    // The name of exactly kMaxNameLength bytes parses and keeps every byte.
    EXPECT_EQ(content->rows[4][9].entryName, longestName);
}

// The player's own Quorel.ini may have been saved with such a name before
// names were bounded (merged from a server then). It keeps every score, the
// long name cut to the bound, and saves again.
TEST_F(SettingsFileTest, TheOwnFileKeepsEveryScoreAndCutsLongNames) {
    for (const BoundCase& file : FilesBreakingABound(std::string(kMaxNameLength, 'x'))) {
        Scribble();
        WriteSettingsFile(file.container);
        LoadSettings();
        // The defaults hold neither a name of the bound's length nor an
        // empty one; every file here holds one or the other.
        bool fromFile = false;
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
            for (int32_t row = 1; row <= kRankedRows; ++row) {
                const size_t length = Row(mode, row).entryName.size();
                // Whatever the file held, a loaded name is never longer than the bound.
                ASSERT_LE(length, kMaxNameLength) << file.what;
                fromFile = fromFile || length == kMaxNameLength || length == 0;
            }
        }
        EXPECT_TRUE(fromFile) << file.what << ": read, not the defaults";
        // A copy of the tables as loaded, cut names included, to compare after a save and a fresh
        // load.
        const auto before = game.scores.ScoreTables;
        ASSERT_TRUE(SaveSettings()) << file.what;
        Scribble();
        LoadSettings();
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
            for (int32_t row = 1; row <= kRankedRows; ++row) {
                ASSERT_EQ(Row(mode, row).entryName, before[mode][row].entryName) << file.what;
                ASSERT_EQ(Row(mode, row).entryScore, before[mode][row].entryScore) << file.what;
            }
        }
    }
}

TEST_F(SettingsFileTest, OwnFileIgnoresBytesAfterTheLastRecordAScoreServersDoesNot) {
    Bytes longer = SettingsPayloadBytes(DefaultSettingsContent());
    longer.insert(longer.end(), {9, 9, 9});
    Scribble();
    // Three bytes past the last record are ignored in the player's own file, and the payload
    // applies.
    EXPECT_TRUE(ApplySettingsPayload(longer));
    ExpectDefaults("the default tables, read with three bytes after them");
    auto content = std::make_unique<SettingsContent>();
    // The same bytes make a score server's payload fail.
    EXPECT_FALSE(ParseSettingsPayload(longer, *content, PayloadSource::ScoreServer));
}

// A name longer than a reader takes never reaches a file: it is cut.
TEST_F(SettingsFileTest, WriterCutsNamesToTheBound) {
    LoadSettings();
    Row(1, 1).entryName = std::string(50, 'n');
    SaveSettings();
    LoadSettings();
    // The 50-byte name comes back as its first kMaxNameLength bytes.
    EXPECT_EQ(Row(1, 1).entryName, std::string(kMaxNameLength, 'n'));
}

TEST_F(SettingsFileTest, OutOfRangeModeAndStoneSetFallBackAlone) {
    SettingsContent content = DefaultSettingsContent();
    content.gameMode = 6;
    content.stoneSet = -3;
    content.music = 0;
    content.rows[2][0].entryName = "Kept";
    content.rows[2][0].entryScore = 9999;
    // Game mode 6 lies outside the six modes 0 to 5, and stone set -3 is negative; each falls back
    // to 0 alone, while music and the row are still read.
    ASSERT_TRUE(ApplySettingsPayload(SettingsPayloadBytes(content)));
    EXPECT_EQ(game.gameMode, 0);
    EXPECT_EQ(game.board.stoneSet, 0);
    EXPECT_EQ(game.optionMusic, 0);
    EXPECT_EQ(Row(2, 1).entryName, "Kept");
}

TEST_F(SettingsFileTest, StoneSetIsTheLowByteOfItsField) {
    Bytes payload = SettingsPayloadBytes(DefaultSettingsContent());
    payload[0] = 0x06;
    // The field's first byte is its low byte; the 0x7F in the high byte is ignored, leaving 6.
    payload[1] = 0x7F;
    ASSERT_TRUE(ApplySettingsPayload(payload));
    EXPECT_EQ(game.board.stoneSet, 6);
}

TEST_F(SettingsFileTest, DirectoryInPlaceOfTheFileGivesDefaultsAndStaysPut) {
    std::filesystem::create_directory(SettingsPath());
    Scribble();
    LoadSettings();
    ExpectDefaults("directory");
    SaveSettings();
    // A directory standing where the file should be is neither replaced nor removed by the save,
    // and no temporary file is left.
    EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
    EXPECT_FALSE(std::filesystem::exists(SettingsPath() + ".tmp"));
}

TEST_F(SettingsFileTest, SaveIntoAMissingDirectoryIsSilent) {
    LoadSettings();
    game.startDirectory = (scratch.path() / "gone").string() + "/";
    SaveSettings();
    // The save neither creates the missing folder nor fails loudly.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "gone"));
}

TEST_F(SettingsFileTest, NameWithAZeroByteIsStoredUpToIt) {
    LoadSettings();
    Row(0, 1).entryName = std::string("ab\0cd", 5);
    SaveSettings();
    LoadSettings();
    // The name ends at the zero byte and the rest is dropped.
    EXPECT_EQ(Row(0, 1).entryName, "ab");
    EXPECT_EQ(Row(0, 2).entryName, "Halvendor");
    // The rows after it still read in place, down to the last row's 40, so the reader stayed
    // aligned after the cut name.
    EXPECT_EQ(Row(5, 100).entryScore, 40);
}

}  // namespace
