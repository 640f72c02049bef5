// Quorel.server: what a player may write, and what is ignored.
#include <gtest/gtest.h>

#include <string>

#include "headless_game.h"
#include "scores/file_bytes.h"
#include "scores/server_settings.h"

namespace {

TEST(ServerSettings, ReadsEveryKeyOfAFullFile) {
    const ServerSettings settings = ParseServerSettings(
        "# scores of our club\r\n"
        "  host   =  scores.example.org  \r\n"
        "http_port = 8080\r\n"
        "ftp_port=2121\r\n"
        "user = club\r\n"
        "password =  two words #and more \r\n"
        "ftp_mode = passive\r\n"
        "connect_timeout = 2\r\n"
        "stall_timeout = 3\r\n"
        "transfer_timeout = 40\r\n");
    EXPECT_EQ(settings.host, "scores.example.org");
    EXPECT_EQ(settings.httpPort, 8080);
    EXPECT_EQ(settings.ftpPort, 2121);
    EXPECT_EQ(settings.user, "club");
    EXPECT_EQ(settings.password, "two words #and more") << "only a whole line can be a comment";
    EXPECT_TRUE(settings.passive);
    EXPECT_EQ(settings.limits.connectSeconds, 2);
    EXPECT_EQ(settings.limits.stallSeconds, 3);
    EXPECT_EQ(settings.limits.totalSeconds, 40);
}

// Without a usable line nothing leaves its default, and there is no host.
TEST(ServerSettings, UnusableLinesLeaveTheDefaults) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"an empty file", ""},
        {"nothing usable",
         "# host = commented.out\n"
         "just some words\n"
         "colour = blue\n"
         "http_port = 8o\n"
         "ftp_port = 70000\n"
         "ftp_mode = sideways\n"
         "connect_timeout = 0\n"
         "stall_timeout = -4\n"
         "transfer_timeout = 3600\n"
         "user = name\x01with a control character\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ServerSettings settings = ParseServerSettings(c.text);
        EXPECT_EQ(settings.host, "");
        EXPECT_EQ(settings.httpPort, 80);
        EXPECT_EQ(settings.ftpPort, 21);
        EXPECT_EQ(settings.user, "");
        EXPECT_FALSE(settings.passive);
        EXPECT_EQ(settings.limits.connectSeconds, 5);
        EXPECT_EQ(settings.limits.stallSeconds, 5);
        EXPECT_EQ(settings.limits.totalSeconds, 30);
    }
}

// The host goes into the server addresses, so nothing in it may add a user,
// a port or a path to them.
TEST(ServerSettings, TakesOnlyPlainHostNamesAndAddresses) {
    const struct {
        const char* host;
        bool taken;
    } cases[] = {
        {"scores.example.org", true},
        {"127.0.0.1", true},
        {"[::1]", true},
        {"my-server", true},
        {"127.0.0.1:8080", false},
        {"user@example.org", false},
        {"example.org/other/path", false},
        {"example.org?x=1", false},
        {"two words", false},
        {"-oProxyCommand", false},
        {"[::1", false},
        {"[]", false},
    };
    for (const auto& c : cases) {
        const ServerSettings settings = ParseServerSettings(std::string("host = ") + c.host + "\n");
        EXPECT_EQ(settings.host, c.taken ? c.host : "") << c.host;
    }
}

TEST(ServerSettings, ReadsTheFileOrGivesNoHostWithoutIt) {
    ScratchDirectory scratch;
    EXPECT_EQ(ReadServerSettings("Quorel.server").host, "");
    const std::string text = "host = 10.1.2.3\nuser = me\n";
    ASSERT_TRUE(WriteFileBytes("Quorel.server", std::vector<uint8_t>(text.begin(), text.end())));
    const ServerSettings settings = ReadServerSettings("Quorel.server");
    EXPECT_EQ(settings.host, "10.1.2.3");
    EXPECT_EQ(settings.user, "me");
}

}  // namespace
