// Many players exchanging at the same moment against one score server, each
// as its own headless game in its own data folder (tests/load/
// score_player.cpp), through the same exchange code the game runs. Every
// player adds new scores before each of its exchanges; at the end the
// server's file must hold every player's rows and every player's own
// Quorel.ini its own rows: no row may be lost, and no exchange may have
// said "all done" for a row the server lacks.
//
// The runs over a slow link (every HTTP answer and FTP reply held back) and
// the ones around a stale lock take minutes; they are named
// ExchangeTurnsLoad, and the test command leaves them out of the run under
// the sanitizers (the quick run against the real servers stays in it).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_game.h"
#include "score_servers.h"
#include "scores/container_file.h"
#include "scores/file_bytes.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "test_system.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kOurUser = "club";
constexpr const char* kPassword = "club password";
constexpr auto kLongestRun = std::chrono::minutes(12);
constexpr const char* kQuickLimits = "connect_timeout = 10\nstall_timeout = 10\ntransfer_timeout = 30\n";

// One try of one exchange, as the player printed it.
struct Try {
    int32_t exchange = 0;
    std::string status;
    int32_t uploads = 0;
    int32_t waits = 0;
    int32_t takeOvers = 0;
    int32_t waitedMs = 0;
    int32_t totalMs = 0;
    int32_t turns = 0;
};

struct Player {
    int32_t number = 0;
    std::string name;
    fs::path folder;
    ChildProcess process;
    int exitStatus = -1;
    std::vector<Try> tries;
};

enum class Servers { Club, Ours };

// Whichever servers could be started, as players reach them (through the
// slow link where there is one).
struct Club {
    std::string software;
    fs::path root;
    int32_t httpPort = 0;
    int32_t ftpPort = 0;
    std::string user;
    fs::path ServerFile() const { return root / "Private" / "Game_Scores" / "Quorel.hex"; }
    fs::path LockFolder() const { return root / "Private" / "Game_Scores" / "Quorel.lock"; }
};

// Starts the servers asked for (or our own where vsftpd and lighttpd cannot
// run here), with a server file of the default tables, behind a slow link
// of delayMs when it is not 0.
class LoadServers {
public:
    bool Start(Servers kind, int32_t delayMs, const fs::path& scratch, std::string& error) {
        if (kind == Servers::Club && debian.Start(kPassword, error)) {
            club = {"vsftpd and lighttpd", debian.root, debian.httpPort, debian.ftpPort, DebianScoreServers::kUser};
        } else {
            if (kind == Servers::Club) std::printf("vsftpd and lighttpd cannot run here (%s)\n", error.c_str());
            const fs::path root = scratch / "server";
            fs::create_directories(root / "Private" / "Game_Scores");
            if (!ours.Start(root, scratch, kOurUser, kPassword, error)) return false;
            club = {"the test's own servers", root, ours.httpPort, ours.ftpPort, kOurUser};
        }
        if (delayMs > 0) {
            if (!link.Start(delayMs, {club.httpPort, club.ftpPort}, error)) return false;
            club.httpPort = link.ports[0];
            club.ftpPort = link.ports[1];
            club.software += ", every answer held " + std::to_string(delayMs) + " ms";
        }
        return WriteFileBytes(club.ServerFile().string(),
                              ContainerFromPlain(SettingsPayloadBytes(DefaultSettingsContent())));
    }

    std::string FtpCommands() const { return club.software.starts_with("vsftpd") ? "" : ours.FtpCommands(); }

    Club club;

private:
    DebianScoreServers debian;
    ScoreServers ours;
    LatencyProxy link;
};

std::string PlayerName(int32_t number) {
    char name[16];
    std::snprintf(name, sizeof name, "P%02d", number);
    return name;
}

// Half the players use active mode, half passive.
std::string ServerSettingsFor(const Club& club, int32_t number, int32_t exchangeSeconds) {
    return "host = 127.0.0.1\n"
           "http_port = " + std::to_string(club.httpPort) + "\n" +
           "ftp_port = " + std::to_string(club.ftpPort) + "\n" +
           "user = " + club.user + "\n" +
           "password = " + kPassword + "\n" +
           "ftp_mode = " + (number % 2 == 0 ? "active" : "passive") + "\n" + kQuickLimits +
           "exchange_timeout = " + std::to_string(exchangeSeconds) + "\n";
}

bool WriteText(const fs::path& path, const std::string& text) {
    return WriteFileBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const fs::path& path) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path.string(), 1 << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool StartPlayer(Player& player, int32_t exchanges) {
    return StartProgram({QUOREL_SCORE_PLAYER, player.folder.string(), player.name, std::to_string(player.number),
                         std::to_string(exchanges)},
                        player.folder / "player.out", player.process);
}

// "try E: STATUS|uploads U waits W takeovers K waited MS total MS turns T"
std::vector<Try> TriesOf(const std::string& output) {
    std::vector<Try> tries;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t bar = line.find('|');
        Try one;
        if (!line.starts_with("try ") || bar == std::string::npos ||
            std::sscanf(line.c_str(), "try %d:", &one.exchange) != 1 ||
            std::sscanf(line.c_str() + bar + 1, "uploads %d waits %d takeovers %d waited %d total %d turns %d",
                        &one.uploads, &one.waits, &one.takeOvers, &one.waitedMs, &one.totalMs, &one.turns) != 6) {
            continue;
        }
        const size_t colon = line.find(": ");
        one.status = line.substr(colon + 2, bar - colon - 2);
        tries.push_back(one);
    }
    return tries;
}

// Until every player has ended, or the run has taken far too long.
void AwaitPlayers(std::vector<Player>& players) {
    const auto giveUp = Clock::now() + kLongestRun;
    for (Player& player : players) {
        while (player.process.process != -1) {
            if (const std::optional<int> status = ChildExitStatus(player.process)) {
                player.exitStatus = *status;
            } else if (Clock::now() > giveUp) {
                KillChild(player.process);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        player.tries = TriesOf(ReadText(player.folder / "player.out"));
    }
}

std::vector<Player> MakePlayers(const Club& club, const fs::path& scratch, int32_t first, int32_t count,
                                int32_t exchangeSeconds) {
    std::vector<Player> players;
    for (int32_t number = first; number < first + count; ++number) {
        Player player;
        player.number = number;
        player.name = PlayerName(number);
        player.folder = scratch / player.name;
        fs::create_directories(player.folder);
        EXPECT_TRUE(WriteText(player.folder / "Quorel.server", ServerSettingsFor(club, number, exchangeSeconds)));
        players.push_back(player);
    }
    return players;
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() / 1000.0;
}

// Starts them all at once and waits for their end; the seconds it took.
double PlayAtOnce(std::vector<Player>& players, int32_t exchanges) {
    const auto started = Clock::now();
    for (Player& player : players) {
        if (!StartPlayer(player, exchanges)) ADD_FAILURE() << player.name << " could not be started";
    }
    AwaitPlayers(players);
    return SecondsSince(started);
}

std::unique_ptr<SettingsContent> ContentOf(const fs::path& path) {
    auto content = std::make_unique<SettingsContent>();
    const std::optional<std::vector<uint8_t>> payload = ReadSettingsContainer(path.string());
    if (!payload || !ParseSettingsPayload(*payload, *content, PayloadSource::OwnFile)) return nullptr;
    return content;
}

// Whether the tables hold the rows the player sent before exchange e, one
// in every table.
bool HoldsRowsOf(const SettingsContent* content, const Player& player, int32_t exchange) {
    const int32_t score = 5000 + 100 * player.number + exchange;
    for (int32_t mode = 0; content != nullptr && mode < kScoreTableCount; ++mode) {
        const auto& rows = content->rows[mode];
        if (std::ranges::none_of(rows, [&](const ScoreEntry& row) {
                return row.entryName == player.name && row.entryScore == score;
            })) {
            return false;
        }
    }
    return content != nullptr;
}

// No row lost, on the server or in the players' own tables; every exchange
// said "all done" at last, and none said so for rows the server lacks.
void ExpectNoRowLost(const Club& club, const std::vector<Player>& players, int32_t exchanges) {
    const std::unique_ptr<SettingsContent> onServer = ContentOf(club.ServerFile());
    ASSERT_TRUE(onServer) << "the server's file reads as a score file";
    int32_t lostOnServer = 0;
    int32_t lostLocally = 0;
    for (const Player& player : players) {
        EXPECT_EQ(player.exitStatus, 0) << player.name << ": " << ReadText(player.folder / "player.out");
        const std::unique_ptr<SettingsContent> own = ContentOf(player.folder / "Quorel.ini");
        for (int32_t exchange = 0; exchange < exchanges; ++exchange) {
            const bool onServerNow = HoldsRowsOf(onServer.get(), player, exchange);
            lostOnServer += onServerNow ? 0 : 1;
            lostLocally += HoldsRowsOf(own.get(), player, exchange) ? 0 : 1;
            for (const Try& one : player.tries) {
                EXPECT_FALSE(one.exchange == exchange && one.status == "all done" && !onServerNow)
                    << player.name << " said \"all done\" for exchange " << exchange << ", whose rows are gone";
            }
        }
    }
    EXPECT_EQ(lostOnServer, 0) << "exchanges whose rows the server lacks";
    EXPECT_EQ(lostLocally, 0) << "exchanges whose rows a player's own tables lack";
    const int32_t sent = static_cast<int32_t>(players.size()) * exchanges * kScoreTableCount;
    std::printf("  %d new rows sent; %d lost on the server, %d in the players' own tables\n", sent,
                lostOnServer * kScoreTableCount, lostLocally * kScoreTableCount);
}

// The figures for the record: tries, uploads per exchange, the time to "all
// done", the waits for a turn.
void PrintFigures(const std::vector<Player>& players) {
    std::vector<int32_t> doneMs;
    int32_t tries = 0, done = 0, uploads = 0, waits = 0, takeOvers = 0, withoutTurns = 0;
    int64_t waitedMs = 0;
    for (const Player& player : players) {
        for (const Try& one : player.tries) {
            ++tries;
            uploads += one.uploads;
            waits += one.waits;
            takeOvers += one.takeOvers;
            waitedMs += one.waitedMs;
            withoutTurns += one.turns == 0 ? 1 : 0;
            if (one.status == "all done") doneMs.push_back(one.totalMs);
            done += one.status == "all done" ? 1 : 0;
        }
    }
    std::ranges::sort(doneMs);
    const auto at = [&](size_t percent) { return doneMs.empty() ? 0 : doneMs[(doneMs.size() - 1) * percent / 100]; };
    std::printf(
        "  %d tries, %d \"all done\"; %.2f uploads per exchange; time to \"all done\" median %.1f s, slowest %.1f s;\n"
        "  %d waits for a turn (%.1f s in all), %d stale locks taken over, %d tries without turns\n",
        tries, done, done > 0 ? static_cast<double>(uploads) / done : 0.0, at(50) / 1000.0, at(100) / 1000.0, waits,
        waitedMs / 1000.0, takeOvers, withoutTurns);
}

int32_t TakeOvers(const std::vector<Player>& players) {
    int32_t takeOvers = 0;
    for (const Player& player : players) {
        for (const Try& one : player.tries) takeOvers += one.takeOvers;
    }
    return takeOvers;
}

// A lock left by a game that is gone, its stamp stored ten minutes ago.
void LeaveStaleLock(const Club& club) {
    fs::create_directories(club.LockFolder());
    const fs::path stamp = club.LockFolder() / "turn";
    ASSERT_TRUE(WriteText(stamp, "a game that is gone\n"));
    fs::last_write_time(stamp, fs::file_time_type::clock::now() - std::chrono::minutes(10));
    fs::permissions(club.LockFolder(), fs::perms::all);
}

TEST(ExchangeLoad, TwentyPlayersAtOnceLoseNoRow) {
    ScratchDirectory scratch;
    LoadServers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(Servers::Club, 0, scratch.path(), error)) << error;
    std::vector<Player> players = MakePlayers(servers.club, scratch.path(), 0, 20, 120);
    const double seconds = PlayAtOnce(players, 3);
    std::printf("exchange load: 20 players at once against %s, 3 exchanges each, %.1f s\n",
                servers.club.software.c_str(), seconds);
    ExpectNoRowLost(servers.club, players, 3);
    PrintFigures(players);
}

// --- over a slow link ----------------------------------------------------------

struct SlowLinkCase {
    const char* id;
    Servers servers;
    int32_t delayMs;
    int32_t players;
    int32_t exchanges;
};

std::ostream& operator<<(std::ostream& out, const SlowLinkCase& c) { return out << c.id; }

class ExchangeTurnsLoad : public ::testing::TestWithParam<SlowLinkCase> {};

// Where every answer comes late, another game's read of the server's file
// reaches it long after our upload: only turns keep its upload from
// replacing ours.
TEST_P(ExchangeTurnsLoad, PlayersOverASlowLinkLoseNoRow) {
    const SlowLinkCase& c = GetParam();
    ScratchDirectory scratch;
    LoadServers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(c.servers, c.delayMs, scratch.path(), error)) << error;
    std::vector<Player> players = MakePlayers(servers.club, scratch.path(), 0, c.players, 300);
    const double seconds = PlayAtOnce(players, c.exchanges);
    std::printf("exchange load: %d players at once against %s, %d exchanges each, %.1f s\n", c.players,
                servers.club.software.c_str(), c.exchanges, seconds);
    ExpectNoRowLost(servers.club, players, c.exchanges);
    PrintFigures(players);
}

// Twenty players exchanging three times each over a link that holds every
// answer half a second, against vsftpd and lighttpd; the same twenty once
// each against our own servers (the same crowd at the lock on the other
// kind of server; all sixty turns again would add ten minutes); and over a
// two-second link the six games of the first report, on both (each turn
// then takes half a minute or more, and sixty of them would take the test
// command half an hour).
INSTANTIATE_TEST_SUITE_P(
    Runs, ExchangeTurnsLoad,
    ::testing::Values(SlowLinkCase{"ClubServersHalfASecond", Servers::Club, 500, 20, 3},
                      SlowLinkCase{"OurServersHalfASecond", Servers::Ours, 500, 20, 1},
                      SlowLinkCase{"ClubServersTwoSeconds", Servers::Club, 2000, 6, 1},
                      SlowLinkCase{"OurServersTwoSeconds", Servers::Ours, 2000, 6, 1}),
    [](const ::testing::TestParamInfo<SlowLinkCase>& run) { return std::string(run.param.id); });

// --- a lock whose holder is gone ---------------------------------------------------

// A game killed while it holds the turn leaves its lock; the others find it,
// stamp it, and once it is older than the stale age one of them takes it
// over. They all finish within the stale age and their deadline, and
// nothing is lost: the killed game had saved its merged tables before it
// asked for its turn.
TEST(ExchangeTurnsLoadStale, AHolderKilledMidExchangeHoldsNobodyUp) {
    ScratchDirectory scratch;
    LoadServers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(Servers::Club, 500, scratch.path(), error)) << error;
    std::vector<Player> killed = MakePlayers(servers.club, scratch.path(), 0, 1, 120);
    ASSERT_TRUE(StartPlayer(killed[0], 1));
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (!fs::exists(servers.club.LockFolder()) && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(fs::exists(servers.club.LockFolder())) << "the first game took its turn";
    KillChild(killed[0].process);
    while (!ChildExitStatus(killed[0].process)) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    std::vector<Player> others = MakePlayers(servers.club, scratch.path(), 1, 4, 150);
    const double seconds = PlayAtOnce(others, 1);
    std::printf("a holder killed mid-exchange: 4 more players against %s, %.1f s\n", servers.club.software.c_str(),
                seconds);
    ExpectNoRowLost(servers.club, others, 1);
    PrintFigures(others);
    for (const Player& player : others) {
        ASSERT_FALSE(player.tries.empty());
        EXPECT_EQ(player.tries[0].status, "all done") << player.name << " finished within its first deadline";
    }
    EXPECT_EQ(TakeOvers(others), 1);
    const std::unique_ptr<SettingsContent> own = ContentOf(killed[0].folder / "Quorel.ini");
    EXPECT_TRUE(HoldsRowsOf(own.get(), killed[0], 0)) << "the killed game's own tables keep its rows";
    EXPECT_FALSE(fs::exists(servers.club.LockFolder())) << "the last turn was given back";
}

int32_t Occurrences(const std::string& text, const std::string& part) {
    int32_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Each upload, from its STOR under its own name to the rename that puts it
// in place, with nobody else's upload inside it.
bool UploadsTakeTurns(const std::string& commands) {
    std::istringstream lines(commands);
    std::string open;
    for (std::string line; std::getline(lines, line);) {
        const bool ownName = line.starts_with("STOR Quorel.hex.") && line.ends_with(".part");
        if (ownName && !open.empty()) return false;
        if (ownName) open = line.substr(5);
        if (line == "RNFR " + open) open.clear();
    }
    return true;
}

// Two games that find one stale lock at the same moment both try to take
// it over; only one does, and the other waits its turn.
TEST(ExchangeTurnsLoadStale, TwoGamesFindingOneStaleLockTakeItOverOnce) {
    ScratchDirectory scratch;
    LoadServers servers;
    std::string error;
    ASSERT_TRUE(servers.Start(Servers::Ours, 300, scratch.path(), error)) << error;
    LeaveStaleLock(servers.club);
    std::vector<Player> players = MakePlayers(servers.club, scratch.path(), 0, 2, 60);
    const double seconds = PlayAtOnce(players, 1);
    std::printf("two games at one stale lock, against %s: %.1f s\n", servers.club.software.c_str(), seconds);
    ExpectNoRowLost(servers.club, players, 1);
    PrintFigures(players);
    EXPECT_EQ(TakeOvers(players), 1);
    const std::string commands = servers.FtpCommands();
    std::printf("  %d tries to take the stale lock over\n", Occurrences(commands, "RNFR Quorel.lock/turn\n"));
    EXPECT_TRUE(UploadsTakeTurns(commands)) << commands;
    EXPECT_FALSE(fs::exists(servers.club.LockFolder()));
}

}  // namespace
