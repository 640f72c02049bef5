// Many players exchanging at the same moment against one score server, each
// as its own headless game in its own data folder (tests/load/
// score_player.cpp), through the same exchange code the game runs. Every
// player adds new scores before each of its exchanges; at the end the
// server's file must hold every player's rows and every player's own
// Quorel.ini its own rows: no row may be lost.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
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

constexpr int32_t kPlayers = 20;
constexpr int32_t kExchangesEach = 3;
constexpr const char* kOurUser = "club";
constexpr const char* kPassword = "club password";
constexpr auto kLongestRun = std::chrono::minutes(4);

struct Player {
    int32_t number = 0;
    std::string name;
    fs::path folder;
    ChildProcess process;
    int exitStatus = -1;
};

// Whichever servers could be started, as players would reach them.
struct Club {
    std::string software;
    fs::path root;
    int32_t httpPort = 0;
    int32_t ftpPort = 0;
    std::string user;
};

std::string PlayerName(int32_t number) {
    char name[8];
    std::snprintf(name, sizeof name, "P%02d", number);
    return name;
}

// Half the players use active mode, half passive.
std::string ServerSettingsFor(const Club& club, int32_t number) {
    return "host = 127.0.0.1\n"
           "http_port = " + std::to_string(club.httpPort) + "\n" +
           "ftp_port = " + std::to_string(club.ftpPort) + "\n" +
           "user = " + club.user + "\n" +
           "password = " + kPassword + "\n" +
           "ftp_mode = " + (number % 2 == 0 ? "active" : "passive") + "\n" +
           "connect_timeout = 10\nstall_timeout = 10\ntransfer_timeout = 30\nexchange_timeout = 120\n";
}

bool WriteText(const fs::path& path, const std::string& text) {
    return WriteFileBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

bool StartPlayer(Player& player) {
    return StartProgram({QUOREL_SCORE_PLAYER, player.folder.string(), player.name, std::to_string(player.number),
                         std::to_string(kExchangesEach)},
                        player.folder / "player.out", player.process);
}

// Until every player has ended, or the run has taken far too long.
void AwaitPlayers(std::vector<Player>& players) {
    const auto giveUp = std::chrono::steady_clock::now() + kLongestRun;
    for (Player& player : players) {
        while (player.process.process != -1) {
            if (const std::optional<int> status = ChildExitStatus(player.process)) {
                player.exitStatus = *status;
            } else if (std::chrono::steady_clock::now() > giveUp) {
                KillChild(player.process);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
}

std::unique_ptr<SettingsContent> ContentOf(const fs::path& path) {
    auto content = std::make_unique<SettingsContent>();
    const std::optional<std::vector<uint8_t>> payload = ReadSettingsContainer(path.string());
    if (!payload || !ParseSettingsPayload(*payload, *content, PayloadSource::OwnFile)) return nullptr;
    return content;
}

// How many of the rows this player sent the tables hold.
int32_t RowsHeld(const SettingsContent* content, const Player& player) {
    int32_t held = 0;
    for (int32_t mode = 0; content != nullptr && mode < kScoreTableCount; ++mode) {
        for (int32_t exchange = 0; exchange < kExchangesEach; ++exchange) {
            const int32_t score = 5000 + 100 * player.number + exchange;
            for (const ScoreEntry& row : content->rows[mode]) {
                if (row.entryName == player.name && row.entryScore == score) {
                    ++held;
                    break;
                }
            }
        }
    }
    return held;
}

std::string FirstLine(const fs::path& path) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path.string(), 1 << 16);
    if (!bytes) return "";
    const std::string text(bytes->begin(), bytes->end());
    return text.substr(0, text.find('\n'));
}

int32_t Tries(const fs::path& output) {
    int exchanges = 0;
    int tries = 0;
    int done = 0;
    return std::sscanf(FirstLine(output).c_str(), "%*[^:]: %d exchanges, %d tries, %d done", &exchanges, &tries,
                       &done) == 3
               ? tries
               : 0;
}

TEST(ExchangeLoad, TwentyPlayersAtOnceLoseNoRow) {
    ScratchDirectory scratch;
    DebianScoreServers debian;
    ScoreServers ours;
    Club club;
    std::string error;
    if (debian.Start(kPassword, error)) {
        club = {"vsftpd and lighttpd", debian.root, debian.httpPort, debian.ftpPort, DebianScoreServers::kUser};
    } else {
        std::printf("vsftpd and lighttpd cannot run here (%s); the players use the test's own servers\n",
                    error.c_str());
        const fs::path root = scratch.path() / "server";
        fs::create_directories(root / "Private" / "Game_Scores");
        ASSERT_TRUE(ours.Start(root, scratch.path(), kOurUser, kPassword, error)) << error;
        club = {"the test's own servers", root, ours.httpPort, ours.ftpPort, kOurUser};
    }
    const fs::path serverFile = club.root / "Private" / "Game_Scores" / "Quorel.hex";
    ASSERT_TRUE(WriteFileBytes(serverFile.string(), ContainerFromPlain(SettingsPayloadBytes(DefaultSettingsContent()))));

    std::vector<Player> players;
    for (int32_t number = 0; number < kPlayers; ++number) {
        Player player{number, PlayerName(number), scratch.path() / PlayerName(number), ChildProcess{}, -1};
        fs::create_directories(player.folder);
        ASSERT_TRUE(WriteText(player.folder / "Quorel.server", ServerSettingsFor(club, number)));
        players.push_back(player);
    }
    const auto started = std::chrono::steady_clock::now();
    for (Player& player : players) {
        if (!StartPlayer(player)) ADD_FAILURE() << player.name << " could not be started";
    }
    AwaitPlayers(players);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count() /
        1000.0;

    const std::unique_ptr<SettingsContent> onServer = ContentOf(serverFile);
    ASSERT_TRUE(onServer) << "the server's file reads as a score file";
    const int32_t sentEach = kExchangesEach * kScoreTableCount;
    int32_t heldByServer = 0;
    int32_t heldLocally = 0;
    int32_t tries = 0;
    for (const Player& player : players) {
        EXPECT_EQ(player.exitStatus, 0) << player.name << ": " << FirstLine(player.folder / "player.out");
        const std::unique_ptr<SettingsContent> own = ContentOf(player.folder / "Quorel.ini");
        EXPECT_EQ(RowsHeld(onServer.get(), player), sentEach) << player.name << " on the server";
        EXPECT_EQ(RowsHeld(own.get(), player), sentEach) << player.name << " in its own Quorel.ini";
        heldByServer += RowsHeld(onServer.get(), player);
        heldLocally += RowsHeld(own.get(), player);
        tries += Tries(player.folder / "player.out");
    }
    const int32_t sent = kPlayers * sentEach;
    std::printf(
        "exchange load: %d players at once against %s, %d exchanges each (%d tries in all), %.1f s\n"
        "  %d new rows sent; the server holds %d (%d lost); the players' own tables hold %d (%d lost)\n",
        kPlayers, club.software.c_str(), kExchangesEach, tries, seconds, sent, heldByServer, sent - heldByServer,
        heldLocally, sent - heldLocally);
}

}  // namespace
