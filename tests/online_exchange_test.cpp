// The online score exchange through the real main loop, against real HTTP
// and FTP servers on loopback ports that serve one directory, so that an
// upload becomes the next download. Every case checks what the player sees
// and hears (StatusText, the sound) and what lies on disk afterwards (the
// local tables, Quorel.ini, Quorel.hex and the server's file).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "audio/sound_effects.h"
#include "forged_container.h"
#include "headless_game.h"
#include "platform/sound.h"
#include "platform/test_control.h"
#include "score_rows.h"
#include "score_servers.h"
#include "scores/container_file.h"
#include "scores/file_bytes.h"
#include "scores/online_exchange.h"
#include "scores/safe_save.h"
#include "scores/score_tables.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "scores/status_texts.h"
#include "sound_wait.h"
#include "test_system.h"

namespace {

// A POSIX extended regular expression found in the text, `.` matching line
// ends too. googletest's own ContainsRegex knows no brackets or counts on
// Windows.
MATCHER_P(ContainsPattern, pattern, "contains /" + std::string(pattern) + "/") {
    return std::regex_search(arg, std::regex(pattern, std::regex::extended));
}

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
    "user = {user}\n"
    "password = pass #1 word\n"
    "connect_timeout = 1\n"
    "stall_timeout = 1\n"
    "transfer_timeout = 5\n";
const std::string kGoodSettings = "# the test's own servers\nhost = 127.0.0.1\n" + kSettingsWithoutHost;
// Limits under which only one of them can end a case within the test's
// wait: take that one away and the case fails.
const std::string kOnlyTheConnectLimit = "connect_timeout = 1\nstall_timeout = 60\ntransfer_timeout = 60\n";
const std::string kOnlyTheStallLimit = "connect_timeout = 60\nstall_timeout = 1\ntransfer_timeout = 60\n";
const std::string kOnlyTheTransferLimit = "connect_timeout = 60\nstall_timeout = 60\ntransfer_timeout = 2\n";
const std::string kNoLimitSoon = "connect_timeout = 60\nstall_timeout = 60\ntransfer_timeout = 60\n";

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

std::string Replaced(std::string text, const std::string& token, const std::string& value) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
        text.replace(at, token.size(), value);
    }
    return text;
}

// How our servers misbehave (tests/score_servers.py), over HTTP and FTP.
ServerBehaviour Behaving(const char* http, const char* ftp = "normal") {
    ServerBehaviour behaviour;
    behaviour.http = http;
    behaviour.ftp = ftp;
    return behaviour;
}

// Which servers a fixture talks to: our own, which can misbehave on
// purpose, or vsftpd and lighttpd as a club runs them.
enum class Servers { Ours, Club };

class OnlineExchange : public HeadlessGame {
protected:
    // Our servers behave as told from the start (another player's file,
    // where a behaviour uploads one, is scratch/other-player.hex).
    explicit OnlineExchange(Servers servedBy = Servers::Ours, ServerBehaviour behaveAs = {},
                            std::vector<std::string> clubOptions = {})
        : kind(servedBy), behaviour(std::move(behaveAs)), clubFtpOptions(std::move(clubOptions)) {}

    void SetUp() override {
        HeadlessGame::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(SoundOutputIsOpen());
        game.flow.fadePulse.running = 0;  // a running fade would silence every sound
        HideRunningPrograms(scratch);
        StartServers();
        if (HasFatalFailure() || IsSkipped()) return;
        SetLocalState();
        ASSERT_TRUE(SaveSettings());
        iniBefore = *FileBytes("Quorel.ini");
        serverFileBefore = ServerContainer();
        PutServerFile(serverFileBefore);
        ASSERT_TRUE(WriteFileBytes("Quorel.hex", kEarlierExport));
        WriteServerSettings(kGoodSettings);
    }

    void TearDown() override {
        servers.Stop();
        club.Stop();
        ShowRunningPrograms();
        HeadlessGame::TearDown();
    }

    void StartServers() {
        std::string error;
        if (kind == Servers::Club) {
            if (!club.Start(kPassword, error, clubFtpOptions)) GTEST_SKIP() << "no club servers here: " << error;
            serverRoot = club.root;
            return;
        }
        serverRoot = scratch / "server";
        fs::create_directories(serverRoot / "Private" / "Game_Scores");
        behaviour.otherFile = scratch / "other-player.hex";
        ASSERT_TRUE(servers.Start(serverRoot, scratch, kUser, kPassword, error, behaviour)) << error;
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

    int32_t HttpPort() const { return kind == Servers::Club ? club.httpPort : servers.httpPort; }
    int32_t FtpPort() const { return kind == Servers::Club ? club.ftpPort : servers.ftpPort; }

    // {http}, {plain_http}, {ftp}, {user}, {closed}, {silent} and {full}
    // stand for what this test's servers and ports are.
    void WriteServerSettings(std::string text) {
        text = Replaced(text, "{http}", std::to_string(HttpPort()));
        text = Replaced(text, "{plain_http}", std::to_string(servers.plainHttpPort));
        text = Replaced(text, "{ftp}", std::to_string(FtpPort()));
        text = Replaced(text, "{user}", kind == Servers::Club ? DebianScoreServers::kUser : kUser);
        text = Replaced(text, "{closed}", std::to_string(UnusedLoopbackPort()));
        text = Replaced(text, "{silent}", std::to_string(silent.port));
        text = Replaced(text, "{full}", std::to_string(full.port));
        ASSERT_TRUE(WriteFileBytes("Quorel.server", TextBytes(text)));
    }

    // The player's click on "online submit" leaves the scores flag for one
    // pass; the next pass starts the exchange, and the passes after it take
    // it on until it has ended.
    void RunExchange(std::chrono::seconds cap = std::chrono::seconds(20)) {
        StartExchange();
        PassUntilTheExchangeEnds(cap);
        EXPECT_FALSE(fs::exists("Quorel.hex.part")) << "no half download stays behind";
    }

    void StartExchange() {
        game.screen = Screen::Scores;
        game.exchange.startRequested = true;
        Pass();
        EXPECT_EQ(game.screen, Screen::Scores) << "the score screen is back";
        EXPECT_FALSE(game.exchange.startRequested);
    }

    // One pass after a few real milliseconds, the driven clock following the
    // real one, as the transfers run in real time.
    void RealTimePass() {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const Clock::time_point now = Clock::now();
        const int64_t elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastPass).count();
        Pass(static_cast<uint32_t>(std::clamp<int64_t>(elapsed, 1, 1000)));
        lastPass = now;
    }

    void PassUntilTheExchangeEnds(std::chrono::seconds cap) {
        const Clock::time_point giveUp = Clock::now() + cap;
        lastPass = Clock::now();
        while (ScoreExchangeRunning() && Clock::now() < giveUp) RealTimePass();
        ASSERT_FALSE(ScoreExchangeRunning()) << "the exchange has ended within " << cap.count() << " s";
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
        ASSERT_TRUE(ParseSettingsPayload(*payload, *content, PayloadSource::OwnFile));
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
    // An exchange that ends before it keeps or uploads anything (turned away
    // at once, or refusing what the server answered) leaves every file as it
    // was and says nothing to the FTP server.
    void ExpectNothingExchanged() {
        ExpectTablesUnchanged();
        ExpectIniUnchanged();
        ExpectServerFileUnchanged();
        EXPECT_EQ(FileBytes("Quorel.hex"), kEarlierExport) << "nothing of an answer is kept";
        EXPECT_EQ(FtpCommands(), "");
    }
    // The last look at the server's file is kept as Quorel.hex.
    void ExpectServerFileIsTheIni() {
        EXPECT_EQ(FileBytes(ServerFile()), FileBytes("Quorel.ini"));
        EXPECT_NE(FileBytes(ServerFile()), serverFileBefore);
        EXPECT_EQ(FileBytes("Quorel.hex"), FileBytes(ServerFile()));
    }

    // Up under a name of its own, renamed over the server's file.
    void ExpectUploadedUnderATemporaryName() {
        const std::string commands = FtpCommands();
        EXPECT_THAT(commands, HasSubstr("CWD /Private/Game_Scores/\n"));
        EXPECT_THAT(commands, HasSubstr("TYPE I\n"));
        EXPECT_THAT(commands, ContainsPattern("STOR Quorel\\.hex\\.[0-9a-f]{8}\\.part\n"
                                                       "RNFR Quorel\\.hex\\.[0-9a-f]{8}\\.part\n"
                                                       "RNTO Quorel\\.hex\n"));
        EXPECT_THAT(commands, ::testing::Not(HasSubstr("STOR Quorel.hex\n")));
        EXPECT_EQ(std::distance(fs::directory_iterator(ServerFile().parent_path()), fs::directory_iterator()), 1)
            << "nothing but the score file is left on the server";
    }

    // The turn taken before the last look at the server's file, and given
    // back once the upload is in place.
    void ExpectTheUploadInATurn() {
        EXPECT_THAT(FtpCommands(), ContainsPattern("MKD Quorel\\.lock\n.*"
                                                            "STOR Quorel\\.hex\\.[0-9a-f]{8}\\.part\n.*"
                                                            "RNTO Quorel\\.hex\n.*"
                                                            "RMD Quorel\\.lock\n"));
        EXPECT_FALSE(fs::exists(LockFolder()));
        EXPECT_TRUE(game.exchange.lastFigures.turns);
    }

    fs::path LockFolder() const { return ServerFile().parent_path() / "Quorel.lock"; }
    fs::path Stamp() const { return LockFolder() / "turn"; }

    std::string FtpCommands() const { return kind == Servers::Club ? club.FtpCommands() : servers.FtpCommands(); }

    using Clock = std::chrono::steady_clock;
    const Bytes kEarlierExport = TextBytes("an earlier export\r\n");
    Servers kind;
    ServerBehaviour behaviour;
    std::vector<std::string> clubFtpOptions;
    fs::path serverRoot;
    ScoreServers servers;
    DebianScoreServers club;
    SilentServer silent;
    FullServer full;
    Bytes iniBefore;
    Bytes serverFileBefore;
    std::vector<StoredFields> localTablesBefore;
    Clock::time_point lastPass;
};

struct SettingsCase {
    const char* id;
    std::string settings;
    Servers servers = Servers::Ours;
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& c) { return out << c.id; }

// --- a clean exchange --------------------------------------------------------

class CleanExchange : public OnlineExchange, public ::testing::WithParamInterface<SettingsCase> {
protected:
    CleanExchange() : OnlineExchange(GetParam().servers) {}
};

TEST_P(CleanExchange, MergesSavesUploadsAndReportsAllDone) {
    WriteServerSettings(GetParam().settings);
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "all done");
    ExpectSound(kSoundSuccess);
    ExpectTablesMerged();
    ExpectIniHoldsTheTables();
    ExpectServerFileIsTheIni();
    ExpectUploadedUnderATemporaryName();
    ExpectTheUploadInATurn();
    const std::string commands = FtpCommands();
    const bool passive = commands.find("PASV") != std::string::npos || commands.find("EPSV") != std::string::npos;
    const bool active = commands.find("PORT") != std::string::npos || commands.find("EPRT") != std::string::npos;
    EXPECT_EQ(passive, std::string(GetParam().id).find("Passive") != std::string::npos);
    EXPECT_EQ(active, !passive);
}

INSTANTIATE_TEST_SUITE_P(
    FtpModes, CleanExchange,
    ::testing::Values(SettingsCase{"Active", kGoodSettings},
                      SettingsCase{"ActiveSpelledOut", kGoodSettings + "ftp_mode = active\n"},
                      SettingsCase{"Passive", kGoodSettings + "ftp_mode = passive\n"},
                      SettingsCase{"ClubServersActive", kGoodSettings, Servers::Club},
                      SettingsCase{"ClubServersPassive", kGoodSettings + "ftp_mode = passive\n", Servers::Club}),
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
    ChildProcess capture;
    ASSERT_TRUE(PretendCaptureProgramRuns(scratch, capture));
    RunExchange();
    StopChild(capture, true);
    EXPECT_EQ(game.scores.StatusText, kStatusCaptureRunning);
    ExpectSound(kSoundError);
    ExpectNothingExchanged();
}

// A player whose folders are named in other scripts (a user name with
// accents or in CJK, as Windows puts it into every path of the player's):
// the download, the save and the upload all go through such a folder.
class ExchangeInAFolderOfAnyName : public OnlineExchange {
protected:
    ExchangeInAFolderOfAnyName() { folderName = "Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac"; }
};

TEST_F(ExchangeInAFolderOfAnyName, MergesSavesUploadsAndReportsAllDone) {
    ASSERT_THAT(game.startDirectory, HasSubstr(folderName));
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "all done");
    ExpectTablesMerged();
    ExpectIniHoldsTheTables();
    ExpectServerFileIsTheIni();
}

// The network library is loaded only when an exchange starts; without it the
// game has run all along, and the exchange alone says so.
TEST_F(OnlineExchange, WithoutTheNetworkLibrarySaysSoAndChangesNothing) {
    SetTestNetworkLibrary("libquorel-no-such-network-library.so");
    RunExchange();
    SetTestNetworkLibrary(nullptr);
    EXPECT_EQ(game.scores.StatusText, kStatusNoNetworkLibrary);
    ExpectSound(kSoundError);
    ExpectNothingExchanged();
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
                      DownloadCase{"ServerAcceptsAndNeverAnswers",
                                   kGoodSettings + kOnlyTheStallLimit + "http_port = {silent}\n", true},
                      DownloadCase{"ConnectionNeverCompletes",
                                   kGoodSettings + kOnlyTheConnectLimit + "http_port = {full}\n", true}),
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
    Servers servers = Servers::Ours;
    const char* status = "error server";
};

std::ostream& operator<<(std::ostream& out, const UploadCase& c) { return out << c.id; }

class UploadFailure : public OnlineExchange, public ::testing::WithParamInterface<UploadCase> {
protected:
    UploadFailure() : OnlineExchange(GetParam().servers) {}
};

// The merge stays, locally; the server keeps its old file. A Quorel.ini
// that cannot be saved is reported as such (a save stopped dead has no
// reason the player could act on).
TEST_P(UploadFailure, ReportsTheFailureAndKeepsTheMergeLocally) {
    const UploadCase& c = GetParam();
    WriteServerSettings(c.settings);
    // A save cut short before its rename fails as a full disk would.
    if (!c.iniCanBeSaved) AbandonSavesAt(SaveStep::Written);
    RunExchange();
    AbandonSavesAt(std::nullopt);
    EXPECT_EQ(game.scores.StatusText, c.status);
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
                      UploadCase{"ServerAcceptsAndNeverAnswers",
                                 kGoodSettings + kOnlyTheStallLimit + "ftp_port = {silent}\n", true},
                      UploadCase{"SettingsFileCannotBeSaved", kGoodSettings, false, Servers::Ours, "error not saved"},
                      UploadCase{"ClubServersRefuseTheLogin", kGoodSettings + "password = not the password\n", true,
                                 Servers::Club}),
    CaseName<UploadCase>);

// --- hostile and broken servers ------------------------------------------------

// What a case leaves: nothing changed and the error said; nothing changed
// and nothing said (the download is no score file); the merge kept locally
// after a failed upload; or a whole exchange.
enum class Outcome { Refused, NotAScoreFile, MergedNotUploaded, Exchanged };

struct HostileCase {
    const char* id;
    const char* http;  // how our servers misbehave (tests/score_servers.py)
    const char* ftp;
    std::string settings;             // after the usual ones
    Bytes (*serverFile)() = nullptr;  // the usual file when none
    Outcome outcome = Outcome::Refused;
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.id; }

class HostileServer : public OnlineExchange, public ::testing::WithParamInterface<HostileCase> {
protected:
    HostileServer() : OnlineExchange(Servers::Ours, Behaving(GetParam().http, GetParam().ftp)) {}
};

// Whatever the server does, the game ends the exchange in time, shows the
// status text of its outcome, keeps the local tables whole and can still
// save them.
TEST_P(HostileServer, IsShruggedOff) {
    const HostileCase& c = GetParam();
    if (c.serverFile != nullptr) {
        serverFileBefore = c.serverFile();
        PutServerFile(serverFileBefore);
    }
    WriteServerSettings(kGoodSettings + c.settings);
    RunExchange(std::chrono::seconds(15));
    switch (c.outcome) {
        case Outcome::Refused:
            EXPECT_EQ(game.scores.StatusText, "error online submit");
            ExpectSound(kSoundError);
            ExpectNothingExchanged();
            break;
        case Outcome::NotAScoreFile:
            EXPECT_EQ(game.scores.StatusText, "online submit");
            ExpectSound(kNoSound);
            ExpectTablesUnchanged();
            ExpectIniUnchanged();
            EXPECT_EQ(FtpCommands(), "");
            break;
        case Outcome::MergedNotUploaded:
            EXPECT_EQ(game.scores.StatusText, "error server");
            ExpectSound(kSoundError);
            ExpectTablesMerged();
            ExpectIniHoldsTheTables();
            break;
        case Outcome::Exchanged:
            EXPECT_EQ(game.scores.StatusText, "all done");
            ExpectSound(kSoundSuccess);
            ExpectTablesMerged();
            ExpectIniHoldsTheTables();
            ExpectServerFileIsTheIni();
            return;
    }
    ExpectServerFileUnchanged();
    // No file the server hands out costs a later save.
    ASSERT_TRUE(SaveSettings());
    EXPECT_TRUE(ReadSettingsContainer("Quorel.ini"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileServer,
    ::testing::Values(
        HostileCase{"BodyOverTheCapWithItsLength", "normal", "normal", kNoLimitSoon, [] { return Bytes(2u << 20, 'x'); }},
        HostileCase{"BodyOverTheCapWithoutALength", "endless", "normal", kNoLimitSoon},
        HostileCase{"Trickle", "trickle", "normal", kOnlyTheTransferLimit},
        HostileCase{"Status300WithTheFileAsItsBody", "status-300", "normal", ""},
        HostileCase{"Status204", "status-204", "normal", ""},
        HostileCase{"RedirectToTheSameHost", "redirect-same-host", "normal", "", nullptr, Outcome::Exchanged},
        HostileCase{"RedirectToAnotherHost", "redirect-other-host", "normal", ""},
        HostileCase{"RedirectToFtp", "redirect-ftp", "normal", ""},
        HostileCase{"EndlessRedirects", "redirect-loop", "normal", ""},
        HostileCase{"WithheldConfirmationOfTheUpload", "normal", "withhold-226", kOnlyTheStallLimit, nullptr,
                    Outcome::MergedNotUploaded},
        HostileCase{"PassiveAnswerNamesAnotherAddress", "normal", "pasv-elsewhere", "ftp_mode = passive\n",
                    nullptr, Outcome::Exchanged},
        HostileCase{"Forged64MiBNameInAFewBytes", "normal", "normal", "",
                    [] { return ContainerWithLongName(kMaxPlainSize - HeaderAndEmptyRecords()); },
                    Outcome::NotAScoreFile},
        HostileCase{"NameOf1MiB", "normal", "normal", "", [] { return ContainerWithLongName(1u << 20); }, Outcome::NotAScoreFile},
        HostileCase{"RecordsPaddedTo64MiB", "normal", "normal", "",
                    [] { return ContainerWithLongName(0, kMaxPlainSize - HeaderAndEmptyRecords()); },
                    Outcome::NotAScoreFile}),
    CaseName<HostileCase>);

// --- other players exchanging at the same time --------------------------------

// Another player's upload: the server's tables as they were before ours,
// with a new row of theirs.
Bytes OtherPlayersFile() {
    SettingsContent content = ServerContent();
    content.rows[0][99] = StoredRow("Zed", 4800, 6, kServerDate);
    return ContainerFromPlain(SettingsPayloadBytes(content));
}

// Another player's upload crosses ours, made from the same download as ours.
struct CrossingCase {
    const char* id;
    const char* http;  // how our servers bring the other upload in
    const char* ftp;
    int32_t uploads;  // how many times ours goes up
};

std::ostream& operator<<(std::ostream& out, const CrossingCase& c) { return out << c.id; }

class CrossingUploads : public OnlineExchange, public ::testing::WithParamInterface<CrossingCase> {
protected:
    CrossingUploads() : OnlineExchange(Servers::Ours, Behaving(GetParam().http, GetParam().ftp)) {}

    void SetUp() override {
        OnlineExchange::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WriteFileBytes((scratch / "other-player.hex").string(), OtherPlayersFile()));
    }

    // Both players' rows end on the server and here.
    void ExpectBothPlayersRows() {
        EXPECT_EQ(game.scores.StatusText, "all done");
        ExpectSound(kSoundSuccess);
        std::vector<StoredFields> expected = Fields(MergedRowsOfMode0());
        expected.back() = StoredFields("Zed", 4800, 6, kServerDate);  // a filler row drops
        EXPECT_THAT(TableRows(0), UnorderedElementsAreArray(expected));
        ExpectIniHoldsTheTables();
        ExpectServerFileIsTheIni();
    }

    int32_t Uploads() {
        const std::string commands = FtpCommands();
        int32_t count = 0;
        for (size_t at = commands.find("STOR "); at != std::string::npos; at = commands.find("STOR ", at + 1)) ++count;
        return count;
    }
};

TEST_P(CrossingUploads, BothPlayersRowsEndOnTheServer) {
    RunExchange();
    ExpectBothPlayersRows();
    EXPECT_EQ(Uploads(), GetParam().uploads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingUploads,
    ::testing::Values(
        // The other upload lands between our download and our upload: the
        // check just before the upload sees it, and ours goes up merged with
        // theirs.
        CrossingCase{"OneBeforeOursIsMergedBeforeOursGoesUp", "change-after-first", "normal", 1},
        // The other upload, made from an older download, lands right after
        // ours and replaces it: the look afterwards misses our rows, so
        // theirs is merged and ours goes up again.
        CrossingCase{"OneThatReplacesOursIsMergedAndOursGoesUpAgain", "normal", "replace-after-rename", 2}),
    CaseName<CrossingCase>);

class RenameRefused : public OnlineExchange {
protected:
    RenameRefused() : OnlineExchange(Servers::Ours, Behaving("normal", "no-rename")) {}
};

// A server that will not rename takes the file under its own name, as
// before, and keeps no temporary file.
TEST_F(RenameRefused, TheServerGetsTheFileDirectly) {
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "all done");
    ExpectTablesMerged();
    ExpectServerFileIsTheIni();
    EXPECT_THAT(FtpCommands(), ContainsPattern("RNFR (Quorel\\.hex\\.[0-9a-f]{8}\\.part)\n.*"
                                                        "DELE Quorel\\.hex\\.[0-9a-f]{8}\\.part\n.*"
                                                        "STOR Quorel\\.hex\n"));
    EXPECT_EQ(std::distance(fs::directory_iterator(ServerFile().parent_path()), fs::directory_iterator()), 1);
}

// --- turns -------------------------------------------------------------------------

// Another game's turn: its lock folder, made by the test.
class TurnHeldElsewhere : public OnlineExchange {
protected:
    void SetUp() override {
        OnlineExchange::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        fs::create_directories(LockFolder());
    }

    // Real passes until the waiting game has stamped the lock; a busy
    // machine makes the passes slower, never the rule different.
    void PassUntilStamped(std::chrono::seconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (Clock::now() < end && ScoreExchangeRunning() && !fs::exists(Stamp())) RealTimePass();
    }
};

// The game asks again and again, keeps drawing and reading "exchanging
// scores", stamps the lock it found without a stamp, and uploads nothing
// until the turn is given back; then it takes its own.
TEST_F(TurnHeldElsewhere, WaitsDrawingAndGoesOnOnceTheTurnIsGivenBack) {
    StartExchange();
    lastPass = Clock::now();
    const uint32_t framesBefore = PresentedFrameCount();
    PassUntilStamped(std::chrono::seconds(30));
    ASSERT_TRUE(ScoreExchangeRunning());
    EXPECT_EQ(game.scores.StatusText, "exchanging scores");
    EXPECT_TRUE(fs::exists(Stamp())) << "a lock without a stamp gets one";
    EXPECT_GE(PresentedFrameCount() - framesBefore, 100u) << "a frame every pass while it waits";
    EXPECT_THAT(FtpCommands(), ::testing::Not(HasSubstr("STOR Quorel.hex.")));
    ExpectServerFileUnchanged();
    ASSERT_GE(game.exchange.figures.waits, 1);

    fs::remove_all(LockFolder());
    PassUntilTheExchangeEnds(std::chrono::seconds(20));
    EXPECT_EQ(game.scores.StatusText, "all done");
    ExpectSound(kSoundSuccess);
    ExpectTablesMerged();
    ExpectServerFileIsTheIni();
    ExpectTheUploadInATurn();
}

// A turn that never comes ends the exchange at its deadline; the merge is
// kept and saved locally, and nothing went up.
TEST_F(TurnHeldElsewhere, ATurnThatNeverComesEndsAtTheDeadlineWithNothingLost) {
    WriteServerSettings(kGoodSettings + "exchange_timeout = 4\n");
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "error server");
    ExpectSound(kSoundError);
    ExpectTablesMerged();
    ExpectIniHoldsTheTables();
    ExpectServerFileUnchanged();
    EXPECT_THAT(FtpCommands(), ::testing::Not(HasSubstr("STOR Quorel.hex.")));
    EXPECT_TRUE(fs::exists(LockFolder())) << "the other game's lock is left alone";
}

// A lock whose stamp is older than the stale age is taken over: its stamp
// moved out of it (to the name our upload will overwrite) and its time read
// again, so that we hold the turn only if it was the stamp judged stale.
TEST_F(TurnHeldElsewhere, ALockStampedLongAgoIsTakenOver) {
    ASSERT_TRUE(WriteFileBytes(Stamp().string(), TextBytes("a game that is gone\n")));
    fs::last_write_time(Stamp(), fs::file_time_type::clock::now() - std::chrono::minutes(10));
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "all done");
    ExpectTablesMerged();
    ExpectServerFileIsTheIni();
    EXPECT_THAT(FtpCommands(), ContainsPattern("RNFR Quorel\\.lock/turn\n"
                                                        "RNTO (Quorel\\.hex\\.[0-9a-f]{8}\\.part)\n"
                                                        "MDTM Quorel\\.hex\\.[0-9a-f]{8}\\.part\n.*"
                                                        "RMD Quorel\\.lock\n"));
    EXPECT_FALSE(fs::exists(LockFolder()));
    EXPECT_EQ(game.exchange.lastFigures.takeOvers, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(ServerFile().parent_path()), fs::directory_iterator()), 1)
        << "the moved stamp was overwritten by the upload";
}

// A server that will not let the account make the lock folder (our own
// server told to refuse, and vsftpd with the configuration from before the
// turns) gets the exchange as it always was: a look just before the upload
// and one after it.
struct RefusingCase {
    const char* id;
    Servers servers;
    std::vector<std::string> clubOptions;
};

std::ostream& operator<<(std::ostream& out, const RefusingCase& c) { return out << c.id; }

class LockRefused : public OnlineExchange, public ::testing::WithParamInterface<RefusingCase> {
protected:
    LockRefused() : OnlineExchange(GetParam().servers, Behaving("normal", "no-mkdir"), GetParam().clubOptions) {}
};

TEST_P(LockRefused, ExchangesWithoutTurnsAsBefore) {
    RunExchange();
    EXPECT_EQ(game.scores.StatusText, "all done");
    ExpectSound(kSoundSuccess);
    ExpectTablesMerged();
    ExpectIniHoldsTheTables();
    ExpectServerFileIsTheIni();
    ExpectUploadedUnderATemporaryName();
    EXPECT_FALSE(game.exchange.lastFigures.turns);
    const std::string commands = FtpCommands();
    EXPECT_THAT(commands, HasSubstr("MKD Quorel.lock\n"));
    EXPECT_THAT(commands, ::testing::Not(HasSubstr("RMD")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockRefused,
    ::testing::Values(RefusingCase{"OurServerRefusesMkd", Servers::Ours, {}},
                      RefusingCase{"ClubServersConfiguredAsBefore",
                                   Servers::Club,
                                   {"-oanon_mkdir_write_enable=NO",
                                    "-ocmds_allowed=USER,PASS,QUIT,NOOP,PWD,CWD,TYPE,PORT,EPRT,PASV,EPSV,STOR,RNFR,"
                                    "RNTO"}}),
    CaseName<RefusingCase>);

// --- the window during an exchange ----------------------------------------------

// Against a server that trickles, the window keeps drawing and answering;
// the whole exchange's time runs out on the game's own clock; and Esc
// breaks a transfer off at once and closes the game the normal way.
class SlowExchange : public OnlineExchange {
protected:
    SlowExchange() : OnlineExchange(Servers::Ours, Behaving("trickle")) {}

    void SetUp() override {
        OnlineExchange::SetUp();
        if (HasFatalFailure()) return;
        WriteServerSettings(kGoodSettings + kNoLimitSoon + "exchange_timeout = 120\n");
        game.optionBackground = 1;
        game.flow.fadePulse.value = 0;  // the screen in full view
        StartExchange();
        lastPass = Clock::now();
    }
};

TEST_F(SlowExchange, WindowKeepsDrawingAndAnswering) {
    const uint32_t framesBefore = PresentedFrameCount();
    const float backgroundBefore = game.gfx.background.position1;
    // The first row of the score screen, under the heading.
    const int32_t rowY = game.gfx.logoY + game.gfx.menuItems[3].height + 28 + 50;
    SetTestCursor(200, rowY + 5);
    for (int i = 0; i < 40; ++i) RealTimePass();
    EXPECT_TRUE(ScoreExchangeRunning());
    EXPECT_GE(PresentedFrameCount() - framesBefore, 40u) << "a frame every pass";
    EXPECT_NE(game.gfx.background.position1, backgroundBefore) << "the background scrolls";
    EXPECT_EQ(game.scores.StatusText, "exchanging scores");
    EXPECT_LE(game.scores.StatusText.size(), static_cast<size_t>(kLongestStatusText));
    EXPECT_GT(CurrentScoreTable()[1].displayAlpha, 200) << "the row under the mouse lights up (120 at rest)";
    // A click on the status line changes nothing and sounds nothing.
    ClickAt(game.surfaceWidth / 2, game.surfaceHeight - 20);
    EXPECT_FALSE(game.exchange.startRequested);
    EXPECT_EQ(game.screen, Screen::Scores);
    ExpectSound(kNoSound);
    EXPECT_TRUE(ScoreExchangeRunning());
}

TEST_F(SlowExchange, EndsWhenTheWholeExchangeHasTakenTooLong) {
    for (int i = 0; i < 5; ++i) RealTimePass();
    ASSERT_TRUE(ScoreExchangeRunning());
    Pass(119000);
    EXPECT_TRUE(ScoreExchangeRunning());
    const Clock::time_point before = Clock::now();
    Pass(1000);
    const auto broken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    EXPECT_FALSE(ScoreExchangeRunning());
    EXPECT_LT(broken.count(), 1000) << "the transfer is broken off at once";
    EXPECT_EQ(game.scores.StatusText, "error online submit");
    ExpectSound(kSoundError);
    ExpectTablesUnchanged();
    EXPECT_EQ(FileBytes("Quorel.hex"), kEarlierExport);
    EXPECT_FALSE(fs::exists("Quorel.hex.part"));
}

TEST_F(SlowExchange, EscBreaksTheTransferOffAndClosesSaving) {
    for (int i = 0; i < 5; ++i) RealTimePass();
    ASSERT_TRUE(ScoreExchangeRunning());
    ScoreTable& table = game.scores.ScoreTables[1];
    table[kRankedRows] = StoredRow("Fresh", 9999, 9, kLocalDate);
    RankScoreTable(1);
    Type(27);
    ASSERT_TRUE(LoopHasEnded());
    const Clock::time_point before = Clock::now();
    ShutDown();
    shutDown = true;
    const auto closing = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    std::printf("closing during a trickling exchange took %lld ms\n", static_cast<long long>(closing.count()));
    EXPECT_LT(closing.count(), 5000) << "nowhere near the 60 s the transfer was allowed";
    const std::optional<Bytes> payload = ReadSettingsContainer("Quorel.ini");
    ASSERT_TRUE(payload);
    auto content = std::make_unique<SettingsContent>();
    ASSERT_TRUE(ParseSettingsPayload(*payload, *content, PayloadSource::OwnFile));
    EXPECT_EQ(content->rows[1][0].entryName, "Fresh") << "the new score was saved";
    EXPECT_FALSE(fs::exists("Quorel.hex.part"));
}

}  // namespace
