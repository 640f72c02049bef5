// The online score exchange through the real main loop, against real HTTP
// and FTP servers on loopback ports that serve one directory, so that an
// upload becomes the next download. Every case checks what the player sees
// and hears (StatusText, the sound) and what lies on disk afterwards (the
// local tables, Quorel.ini, Quorel.hex and the server's file).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "audio/sound_effects.h"
#include "headless_game.h"
#include "platform/sound.h"
#include "platform/test_control.h"
#include "score_rows.h"
#include "score_servers.h"
#include "scores/container_file.h"
#include "scores/file_bytes.h"
#include "scores/safe_save.h"
#include "scores/settings_file.h"
#include "scores/status_texts.h"
#include "scores/settings_payload.h"
#include "sound_wait.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using StoredFields = std::tuple<std::string, int32_t, int32_t, int32_t>;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

constexpr int32_t kNoSound = -1;
constexpr int32_t kServerDate = 1300000000;
constexpr int32_t kLocalDate = 1400000000;
constexpr const char* kUser = "player";
constexpr const char* kPassword = "pass #1 word";  // a '#' inside a value is no comment

// Quorel.server as a player would write it. {http}, {ftp}, {closed} and
// {silent} stand for the test's ports; a later line overrides an earlier one.
const std::string kSettingsWithoutHost =
    "http_port = {http}\n"
    "ftp_port = {ftp}\n"
    "user = player\n"
    "password = pass #1 word\n"
    "connect_timeout = 1\n"
    "stall_timeout = 1\n"
    "transfer_timeout = 5\n";
const std::string kGoodSettings = "# the test's own servers\nhost = 127.0.0.1\n" + kSettingsWithoutHost;

// A table of 100 rows: the given ones, then the filler.
std::vector<ScoreEntry> FilledTable(std::vector<ScoreEntry> rows, const ScoreEntry& filler) {
    rows.resize(kRankedRows, filler);
    return rows;
}

// Mode 0 on the server: two equal Dee rows, and filler that the local table
// shares.
std::vector<ScoreEntry> ServerRowsOfMode0() {
    return FilledTable({StoredRow("Ada", 5000, 7, kServerDate), StoredRow("Bob", 4000, 5, kServerDate),
                        StoredRow("Cy", 3000, 4, kServerDate), StoredRow("Dee", 2000, 3, kServerDate),
                        StoredRow("Dee", 2000, 3, kServerDate)},
                       StoredRow("Fill", 100, 1, kServerDate));
}

// Mode 0 here: Ada again under another date, a new Eve, a "bob" that differs
// from the server's Bob only in case, Cy twice, Dee once, a Low below every
// server score, and the filler.
std::vector<ScoreEntry> LocalRowsOfMode0() {
    return FilledTable({StoredRow("Ada", 5000, 7, kLocalDate), StoredRow("Eve", 4500, 6, kLocalDate),
                        StoredRow("bob", 4000, 5, kLocalDate), StoredRow("Cy", 3000, 4, kLocalDate),
                        StoredRow("Cy", 3000, 4, kLocalDate), StoredRow("Dee", 2000, 3, kLocalDate),
                        StoredRow("Low", 50, 1, kLocalDate)},
                       StoredRow("Fill", 100, 1, kLocalDate));
}

// Every server row stays; of the local rows only Eve and bob are new, and
// Low falls off the end behind the filler.
std::vector<ScoreEntry> MergedRowsOfMode0() {
    return FilledTable({StoredRow("Ada", 5000, 7, kServerDate), StoredRow("Eve", 4500, 6, kLocalDate),
                        StoredRow("Bob", 4000, 5, kServerDate), StoredRow("bob", 4000, 5, kLocalDate),
                        StoredRow("Cy", 3000, 4, kServerDate), StoredRow("Dee", 2000, 3, kServerDate),
                        StoredRow("Dee", 2000, 3, kServerDate)},
                       StoredRow("Fill", 100, 1, kServerDate));
}

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.id;
}

template <typename Rows>
std::vector<StoredFields> Fields(const Rows& rows) {
    std::vector<StoredFields> fields;
    for (const ScoreEntry& row : rows)
        fields.emplace_back(row.entryName, row.entryScore, row.entryChapter, row.entryDate);
    return fields;
}

// The other modes hold the same default tables here and on the server.
SettingsContent ServerContent() {
    SettingsContent content = DefaultSettingsContent();
    std::ranges::copy(ServerRowsOfMode0(), content.rows[0].begin());
    content.stoneSet = 6;
    content.gameMode = 5;
    content.background = content.music = content.soundFx = content.chapterinfo = content.rasterlines = 0;
    return content;
}

Bytes ServerContainer() { return ContainerFromPlain(SettingsPayloadBytes(ServerContent())); }

std::vector<StoredFields> Sorted(std::vector<StoredFields> rows) {
    std::ranges::sort(rows);
    return rows;
}

std::optional<Bytes> FileBytes(const fs::path& path) { return ReadFileBytes(path.string(), 4u << 20); }

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string Replaced(std::string text, const std::string& token, int32_t port) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
        text.replace(at, token.size(), std::to_string(port));
    }
    return text;
}

class OnlineExchange : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        if (HasFatalFailure()) return;
        serverRoot = scratch / "server";
        commandLog = scratch / "ftp-commands.log";
        ASSERT_TRUE(SoundOutputIsOpen());
        game.flow.fadePulse.running = 0;  // a running fade would silence every sound
        fs::create_directories(scratch / "no-processes");
        SetTestProcessRoot((scratch / "no-processes").string());
        fs::create_directories(ServerFile().parent_path());
        std::string error;
        ASSERT_TRUE(servers.Start(serverRoot, commandLog, kUser, kPassword, error)) << error;
        SetLocalState();
        ASSERT_TRUE(WriteSettingsFile());
        iniBefore = *FileBytes("Quorel.ini");
        serverFileBefore = ServerContainer();
        PutServerFile(serverFileBefore);
        ASSERT_TRUE(WriteFileBytes("Quorel.hex", kEarlierExport));
        WriteServerSettings(kGoodSettings);
    }

    void TearDown() override {
        servers.Stop();
        ReleaseTestProcessRoot();
        HeadlessGame::TearDown();
    }

    void SetLocalState() {
        std::ranges::copy(LocalRowsOfMode0(), game.scores.ScoreTables[0].begin() + 1);
        game.board.stoneSet = 3;
        game.gameMode = 2;
        game.optionBackground = 0;
        game.optionRasterlines = 0;
        localTablesBefore = AllTableRows();
    }

    fs::path ServerFile() const { return serverRoot / "Private" / "Game_Scores" / "Quorel.hex"; }
    void PutServerFile(const Bytes& bytes) { ASSERT_TRUE(WriteFileBytes(ServerFile().string(), bytes)); }

    void WriteServerSettings(std::string text) {
        text = Replaced(text, "{http}", servers.httpPort);
        text = Replaced(text, "{ftp}", servers.ftpPort);
        text = Replaced(text, "{closed}", UnusedLoopbackPort());
        text = Replaced(text, "{silent}", silent.port);
        ASSERT_TRUE(WriteFileBytes("Quorel.server", TextBytes(text)));
    }

    // The player's click on "online submit" leaves the scores flag for one
    // pass; the next pass runs the exchange.
    void RunExchange() {
        game.screen.title = 0;
        game.screen.scores = 0;
        game.screen.onlineSubmit = 1;
        Pass();
        EXPECT_EQ(game.screen.scores, 1) << "the score screen is back";
        EXPECT_EQ(game.screen.onlineSubmit, 0);
        EXPECT_FALSE(fs::exists("Quorel.hex.part")) << "no half download stays behind";
    }

    std::vector<StoredFields> TableRows(int32_t mode) const {
        const ScoreTable& table = game.scores.ScoreTables[mode];
        return Fields(std::span<const ScoreEntry>(table).subspan(1, kRankedRows));
    }

    std::vector<StoredFields> AllTableRows() const {
        std::vector<StoredFields> rows;
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) std::ranges::copy(TableRows(mode), back_inserter(rows));
        return rows;
    }

    void ExpectSound(int32_t expected) {
        EXPECT_EQ(SoundVoicesSounding(kSoundSuccess) > 0, expected == kSoundSuccess) << "success sound";
        EXPECT_EQ(SoundVoicesSounding(kSoundError) > 0, expected == kSoundError) << "error sound";
    }

    void ExpectTablesUnchanged() { EXPECT_EQ(AllTableRows(), localTablesBefore); }

    // Ranked, holding exactly the merged rows; the other modes, the same on
    // both sides, come out as they were, with nothing doubled.
    void ExpectTablesMerged() {
        const std::vector<StoredFields> mode0 = TableRows(0);
        EXPECT_TRUE(
            std::ranges::is_sorted(mode0, std::ranges::greater(), [](const auto& row) { return std::get<1>(row); }));
        EXPECT_THAT(mode0, UnorderedElementsAreArray(Fields(MergedRowsOfMode0())));
        const std::vector<StoredFields> defaults = Fields(DefaultSettingsContent().rows[1]);
        for (int32_t mode = 1; mode < kScoreTableCount; ++mode) EXPECT_EQ(TableRows(mode), defaults) << "mode " << mode;
        EXPECT_THAT(game.scores.ScoreTables[0][1].displayLine, ::testing::StartsWith("  1. Ada          5000   7 "));
    }

    // Quorel.ini holds the merged tables and the player's own options, not
    // those of whoever uploaded the server's file.
    void ExpectIniHoldsTheTables() {
        const std::optional<Bytes> payload = ReadContainer("Quorel.ini");
        ASSERT_TRUE(payload);
        auto content = std::make_unique<SettingsContent>();
        ASSERT_TRUE(ParseSettingsPayload(*payload, *content));
        EXPECT_EQ(content->stoneSet, 3);
        EXPECT_EQ(content->gameMode, 2);
        EXPECT_EQ(content->background, 0);
        EXPECT_EQ(content->soundFx, 1);
        // Saved before the final ranking, which may still swap rows of equal
        // score: the same rows, in an order of their own.
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
            EXPECT_EQ(Sorted(Fields(content->rows[mode])), Sorted(TableRows(mode))) << "mode " << mode;
        }
    }

    void ExpectIniUnchanged() { EXPECT_EQ(FileBytes("Quorel.ini"), iniBefore); }
    void ExpectServerFileUnchanged() { EXPECT_EQ(FileBytes(ServerFile()), serverFileBefore); }
    void ExpectServerFileIsTheIni() {
        EXPECT_EQ(FileBytes(ServerFile()), FileBytes("Quorel.ini"));
        EXPECT_NE(FileBytes(ServerFile()), serverFileBefore);
    }

    std::string FtpCommands() const {
        const std::optional<Bytes> log = FileBytes(commandLog);
        return log ? std::string(log->begin(), log->end()) : std::string();
    }

    const Bytes kEarlierExport = TextBytes("an earlier export\r\n");
    fs::path serverRoot;
    fs::path commandLog;
    ScoreServers servers;
    SilentServer silent;
    Bytes iniBefore;
    Bytes serverFileBefore;
    std::vector<StoredFields> localTablesBefore;
};

struct SettingsCase {
    const char* id;
    std::string settings;
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& c) { return out << c.id; }

// --- a clean exchange --------------------------------------------------------

class CleanExchange : public OnlineExchange, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(CleanExchange, MergesSavesUploadsAndReportsAllDone) {
    WriteServerSettings(GetParam().settings);
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "all done");
    ExpectSound(kSoundSuccess);
    ExpectTablesMerged();
    ExpectIniHoldsTheTables();
    ExpectServerFileIsTheIni();
    EXPECT_EQ(FileBytes("Quorel.hex"), serverFileBefore) << "the download is kept as Quorel.hex";
    const std::string commands = FtpCommands();
    EXPECT_THAT(commands, HasSubstr("CWD /Private/Game_Scores/\n"));
    EXPECT_THAT(commands, HasSubstr("TYPE I\n"));
    EXPECT_THAT(commands, HasSubstr("STOR Quorel.hex\n"));
    const bool passive = commands.find("PASV") != std::string::npos || commands.find("EPSV") != std::string::npos;
    const bool active = commands.find("PORT") != std::string::npos || commands.find("EPRT") != std::string::npos;
    EXPECT_EQ(passive, std::string(GetParam().id) == "Passive");
    EXPECT_EQ(active, !passive);
}

INSTANTIATE_TEST_SUITE_P(FtpModes, CleanExchange,
                         ::testing::Values(SettingsCase{"Active", kGoodSettings},
                                           SettingsCase{"ActiveSpelledOut", kGoodSettings + "ftp_mode = active\n"},
                                           SettingsCase{"Passive", kGoodSettings + "ftp_mode = passive\n"}),
                         CaseName<SettingsCase>);

// After a refused upload the server still has its old file: the rows it
// lacks take part again, the rest is not doubled.
TEST_F(OnlineExchange, SecondExchangeAfterAFailedUploadMergesTheMissingRowsOnce) {
    WriteServerSettings(kGoodSettings + "password = not the password\n");
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "error server");
    ExpectSound(kSoundError);
    ExpectTablesMerged();
    ExpectIniHoldsTheTables();
    ExpectServerFileUnchanged();
    ASSERT_TRUE(WaitUntilSilent(kSoundError));

    game.scores.StatusText = "online submit";  // as the score screen's next ranking leaves it
    WriteServerSettings(kGoodSettings);
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "all done");
    ExpectSound(kSoundSuccess);
    ExpectTablesMerged();
    ExpectIniHoldsTheTables();
    ExpectServerFileIsTheIni();
}

TEST_F(OnlineExchange, RefusedWhileAPacketCaptureProgramRuns) {
    const fs::path processes = scratch / "processes";
    fs::create_directories(processes / "4242");
    ASSERT_TRUE(WriteFileBytes((processes / "4242" / "comm").string(), TextBytes("tshark\n")));
    SetTestProcessRoot(processes.string());
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, kStatusCaptureRunning);
    ExpectSound(kSoundError);
    ExpectTablesUnchanged();
    ExpectIniUnchanged();
    ExpectServerFileUnchanged();
    EXPECT_EQ(FileBytes("Quorel.hex"), kEarlierExport) << "nothing was downloaded";
    EXPECT_EQ(FtpCommands(), "");
}

// --- the download fails ------------------------------------------------------

struct DownloadCase {
    const char* id;
    std::optional<std::string> settings;  // none: no Quorel.server at all
    bool serverHasFile;
};

std::ostream& operator<<(std::ostream& out, const DownloadCase& c) { return out << c.id; }

class DownloadFailure : public OnlineExchange, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadFailure, ReportsErrorOnlineSubmitAndChangesNothing) {
    const DownloadCase& c = GetParam();
    if (c.settings) {
        WriteServerSettings(*c.settings);
    } else {
        fs::remove("Quorel.server");
    }
    if (!c.serverHasFile) fs::remove(ServerFile());
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "error online submit");
    ExpectSound(kSoundError);
    ExpectTablesUnchanged();
    ExpectIniUnchanged();
    EXPECT_EQ(FileBytes("Quorel.hex"), kEarlierExport) << "an earlier file survives a failed download";
    EXPECT_EQ(fs::exists(ServerFile()), c.serverHasFile);
    EXPECT_EQ(FtpCommands(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFailure,
    ::testing::Values(DownloadCase{"FileMissingOnTheServer", kGoodSettings, false},
                      DownloadCase{"NoServerSettings", std::nullopt, true},
                      DownloadCase{"NoHostInTheSettings", kSettingsWithoutHost, true},
                      DownloadCase{"NothingListening", kGoodSettings + "http_port = {closed}\n", true},
                      DownloadCase{"ServerAcceptsAndNeverAnswers", kGoodSettings + "http_port = {silent}\n", true}),
    CaseName<DownloadCase>);

// --- the download is not a container -----------------------------------------

struct ContentCase {
    const char* id;
    Bytes (*make)(const Bytes& goodContainer);
};

std::ostream& operator<<(std::ostream& out, const ContentCase& c) { return out << c.id; }

class NotAContainer : public OnlineExchange, public ::testing::WithParamInterface<ContentCase> {};

// Nothing is said and nothing changes, but the download stays as Quorel.hex.
TEST_P(NotAContainer, LeavesOnlineSubmitSilentlyAndChangesNothing) {
    const Bytes downloaded = GetParam().make(serverFileBefore);
    PutServerFile(downloaded);
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "online submit");
    ExpectSound(kNoSound);
    ExpectTablesUnchanged();
    ExpectIniUnchanged();
    EXPECT_EQ(FileBytes(ServerFile()), downloaded);
    EXPECT_EQ(FileBytes("Quorel.hex"), downloaded);
    EXPECT_EQ(FtpCommands(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, NotAContainer,
                         ::testing::Values(ContentCase{"Garbage",
                                                       [](const Bytes&) {
                                                           std::mt19937 random(7);
                                                           Bytes bytes(3000);
                                                           for (uint8_t& byte : bytes)
                                                               byte = static_cast<uint8_t>(random());
                                                           return bytes;
                                                       }},
                                           ContentCase{"TruncatedContainer",
                                                       [](const Bytes& good) {
                                                           return Bytes(good.begin(), good.begin() + good.size() / 2);
                                                       }},
                                           ContentCase{"ContainerOfAShortPayload",
                                                       [](const Bytes&) {
                                                           Bytes payload = SettingsPayloadBytes(ServerContent());
                                                           payload.resize(5000);
                                                           return ContainerFromPlain(payload);
                                                       }},
                                           ContentCase{"EmptyFile", [](const Bytes&) { return Bytes(); }}),
                         CaseName<ContentCase>);

// --- the upload fails ----------------------------------------------------------

struct UploadCase {
    const char* id;
    std::string settings;
    bool iniCanBeSaved;
};

std::ostream& operator<<(std::ostream& out, const UploadCase& c) { return out << c.id; }

class UploadFailure : public OnlineExchange, public ::testing::WithParamInterface<UploadCase> {};

// The merge stays, locally; the server keeps its old file.
TEST_P(UploadFailure, ReportsErrorServerAndKeepsTheMergeLocally) {
    const UploadCase& c = GetParam();
    WriteServerSettings(c.settings);
    // A save cut short before its rename fails as a full disk would.
    if (!c.iniCanBeSaved) AbandonSavesAt(SaveStep::Written);
    RunExchange();
    AbandonSavesAt(std::nullopt);
    EXPECT_EQ(game.scores.StatusText, "error server");
    ExpectSound(kSoundError);
    ExpectTablesMerged();
    if (c.iniCanBeSaved) {
        ExpectIniHoldsTheTables();
    } else {
        ExpectIniUnchanged();
        EXPECT_THAT(FtpCommands(), ::testing::Not(HasSubstr("STOR"))) << "an old Quorel.ini never goes up";
    }
    ExpectServerFileUnchanged();
    EXPECT_EQ(FileBytes("Quorel.hex"), serverFileBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UploadFailure,
    ::testing::Values(UploadCase{"LoginRefused", kGoodSettings + "password = not the password\n", true},
                      UploadCase{"NothingListening", kGoodSettings + "ftp_port = {closed}\n", true},
                      UploadCase{"ServerAcceptsAndNeverAnswers", kGoodSettings + "ftp_port = {silent}\n", true},
                      UploadCase{"SettingsFileCannotBeSaved", kGoodSettings, false}),
    CaseName<UploadCase>);

}  // namespace
