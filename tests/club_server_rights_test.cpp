// What the shared account of the sample vsftpd configuration may do, asked of
// vsftpd itself: the turns need it to make and remove the lock folder in the
// score folder and to read a file's time, and nothing else of it is new. The
// older rights (storing and renaming files there, and no more) are checked
// by the exchange tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "score_servers.h"

namespace {

constexpr const char* kPassword = "club password";

struct Asked {
    const char* command;
    const char* reply;  // the start of the reply vsftpd must give
};

// In order, as one session: each answer depends on the ones before.
const std::vector<Asked> kSession = {
    {"CWD /Private/Game_Scores/", "250"},
    {"MKD Quorel.lock", "257"},
    {"MKD Quorel.lock", "550"},  // it is there: the turn is somebody's
    {"MDTM Quorel.hex", "213"},
    {"MDTM 20010101000000 Quorel.hex", "550"},  // reads a time, never sets one
    {"RMD Quorel.lock", "250"},
    {"RMD Quorel.lock", "550"},
    {"MKD /Quorel.lock", "550"},  // nowhere but in the score folder
    {"MKD /Private/Quorel.lock", "550"},
    {"RMD /Private/Game_Scores", "550"},
    {"DELE Quorel.hex", "550"},  // files are never deleted
    {"SITE CHMOD 777 Quorel.hex", "550"},
    {"MLSD", "550"},
};

TEST(ClubServerRights, TheSharedAccountMakesAndRemovesTheLockFolderAndNothingElseNew) {
    DebianScoreServers club;
    std::string error;
    if (!club.Start(kPassword, error)) GTEST_SKIP() << "no club servers here: " << error;
    std::vector<std::string> commands;
    for (const Asked& asked : kSession) commands.push_back(asked.command);
    // The score file the guide puts there first.
    std::ofstream(club.root / "Private" / "Game_Scores" / "Quorel.hex") << "a score file\n";
    const std::vector<std::string> replies = FtpReplies(club.ftpPort, DebianScoreServers::kUser, kPassword, commands);
    ASSERT_EQ(replies.size(), kSession.size()) << "logged in";
    for (size_t i = 0; i < kSession.size(); ++i) {
        EXPECT_THAT(replies[i], ::testing::StartsWith(kSession[i].reply)) << kSession[i].command;
    }
}

}  // namespace
