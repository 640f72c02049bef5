// Quorel.server: what a player may write, and what is ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_game.h"
#include "scores/file_bytes.h"
#include "scores/server_settings.h"

namespace {

TEST(ServerSettings, ReadsEveryKeyOfAFullFile) {
    // Keys and values are trimmed of the spaces around them, CR LF ends lines, and a line starting
    // with # is a comment. The password keeps its inner space and its "#", because a # after a
    // value is part of the value.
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
        "transfer_timeout = 40\r\n"
        "exchange_timeout = 90\r\n");
    EXPECT_EQ(settings.host, "scores.example.org");
    EXPECT_EQ(settings.httpPort, 8080);
    EXPECT_EQ(settings.ftpPort, 2121);
    EXPECT_EQ(settings.user, "club");
    EXPECT_EQ(settings.password, "two words #and more") << "only a whole line can be a comment";
    // "passive" sets passive. The timeouts land in limits (connect, stall and total seconds) and
    // in exchangeSeconds.
    EXPECT_TRUE(settings.passive);
    EXPECT_EQ(settings.limits.connectSeconds, 2);
    EXPECT_EQ(settings.limits.stallSeconds, 3);
    EXPECT_EQ(settings.limits.totalSeconds, 40);
    EXPECT_EQ(settings.exchangeSeconds, 90);
}

// Without a usable line nothing leaves its default, and there is no host.
TEST(ServerSettings, UnusableLinesLeaveTheDefaults) {
    // Each line of the second case is refused for its own reason: a commented key, a line without
    // "=", an unknown key, a letter in a number, a port past 65535, an unknown mode, timeouts out
    // of range and a control character. The defaults checked below are ports 80 and 21 and 5, 5,
    // 30 and 60 seconds.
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
         "exchange_timeout = 301\n"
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
        EXPECT_EQ(settings.exchangeSeconds, 60);
    }
}

// What one key left in the settings, as text.
std::string HttpPort(const ServerSettings& s) { return std::to_string(s.httpPort); }
// Each reader returns one field as text, so a single table can compare ports, timeouts and the
// host as strings.
std::string FtpPort(const ServerSettings& s) { return std::to_string(s.ftpPort); }
std::string ExchangeSeconds(const ServerSettings& s) { return std::to_string(s.exchangeSeconds); }
std::string ConnectSeconds(const ServerSettings& s) { return std::to_string(s.limits.connectSeconds); }
std::string StallSeconds(const ServerSettings& s) { return std::to_string(s.limits.stallSeconds); }
std::string TransferSeconds(const ServerSettings& s) { return std::to_string(s.limits.totalSeconds); }
std::string Host(const ServerSettings& s) { return s.host; }

// Each number is taken up to its bound and refused one past it, keeping its
// default; the longest host name a name server allows (253 characters) is
// taken and one letter more is not.
TEST(ServerSettings, TakesEveryValueUpToItsBoundAndRefusesOnePast) {
    // 63 + 1 + 63 + 1 + 63 + 1 + 61 = 253: four labels of at most 63 letters joined by dots.
    const std::string longestHost =
        std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(61, 'd');
    ASSERT_EQ(longestHost.size(), 253u);
    // For each line, read picks the field to compare and taken says whether the parser should
    // report no problem. A refused value leaves the default: 80, 21, 60, 5, 5, 30, or no host.
    const struct {
        std::string line;
        std::string (*read)(const ServerSettings&);
        std::string value;
        bool taken;
    } cases[] = {
        {"http_port = 1", HttpPort, "1", true},
        {"http_port = 0", HttpPort, "80", false},
        {"http_port = 65535", HttpPort, "65535", true},
        {"http_port = 65536", HttpPort, "80", false},
        {"ftp_port = 65535", FtpPort, "65535", true},
        {"ftp_port = 65536", FtpPort, "21", false},
        {"exchange_timeout = 1", ExchangeSeconds, "1", true},
        {"exchange_timeout = 300", ExchangeSeconds, "300", true},
        {"exchange_timeout = 301", ExchangeSeconds, "60", false},
        {"connect_timeout = 60", ConnectSeconds, "60", true},
        {"connect_timeout = 61", ConnectSeconds, "5", false},
        {"stall_timeout = 60", StallSeconds, "60", true},
        {"stall_timeout = 61", StallSeconds, "5", false},
        {"transfer_timeout = 60", TransferSeconds, "60", true},
        {"transfer_timeout = 61", TransferSeconds, "30", false},
        {"host = " + longestHost, Host, longestHost, true},
        {"host = " + longestHost + "e", Host, "", false},
    };
    for (const auto& c : cases) {
        // Only the first 30 characters label a failure, so the 253-character host lines stay short
        // in the output.
        const std::string shown = c.line.substr(0, 30);
        std::vector<std::string> problems;
        const ServerSettings settings = ParseServerSettings(c.line + "\n", &problems);
        EXPECT_EQ(c.read(settings), c.value) << shown;
        // The parser adds one entry to problems for each refused line, so an empty list means the
        // line was taken.
        EXPECT_EQ(problems.empty(), c.taken) << shown;
    }
}

// The host goes into the server addresses, so nothing in it may add a user,
// a port or a path to them.
TEST(ServerSettings, TakesOnlyPlainHostNamesAndAddresses) {
    // Refused: a port after a colon, a user before @, a path or query, a space, a leading '-', and
    // brackets that are unclosed or empty. A bracketed address such as [::1] and a hyphen inside a
    // name are taken. A refused host leaves host empty.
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

// Files written on other systems read the same: a byte-order mark in front,
// and CR LF or CR alone at the line ends.
TEST(ServerSettings, ReadsAByteOrderMarkAndEveryKindOfLineEnd) {
    // The last text has a blank line between CR LF ends and no end on its final line; all four
    // must give the same two values and no problem.
    for (const char* text : {"\xEF\xBB\xBFhost = a.example\nuser = me\n", "host = a.example\r\nuser = me\r\n",
                             "host = a.example\ruser = me\r", "host = a.example\r\n\r\nuser = me"}) {
        std::vector<std::string> problems;
        const ServerSettings settings = ParseServerSettings(text, &problems);
        EXPECT_EQ(settings.host, "a.example") << text;
        EXPECT_EQ(settings.user, "me") << text;
        EXPECT_TRUE(problems.empty()) << text;
    }
}

// Each line that is not taken says so, by its number and key, and never
// shows a value: a mistyped line may hold the password.
TEST(ServerSettings, NamesTheLineAndKeyOfEachMistake) {
    std::vector<std::string> problems;
    const ServerSettings settings = ParseServerSettings(
        "host = scores.example.org # our club\n"
        "# a comment\n"
        "\n"
        "http_port = 80 # the web server\n"
        "ftp_port = 70000\n"
        "ftp_mode = sideways\n"
        "pasword = hunter2\n"
        "password hunter2\n"
        "user = \x01hunter2\n"
        "host = user@hunter2\n"
        "exchange_timeout = 0\n"
        "password = hunter2\n",
        &problems);
    EXPECT_EQ(settings.host, "");
    EXPECT_EQ(settings.httpPort, 80);
    EXPECT_EQ(settings.password, "hunter2");
    const std::vector<std::string> expected = {
        "line 1: host is not a host name or address (a comment must stand on a line of its own)",
        "line 4: http_port is not a whole number from 1 to 65535 (a comment must stand on a line of its own)",
        "line 5: ftp_port is not a whole number from 1 to 65535",
        "line 6: ftp_mode is neither active nor passive",
        "line 7: unknown key",
        "line 8: not a key = value line",
        "line 9: a control character in the line",
        "line 10: host is not a host name or address",
        "line 11: exchange_timeout is not a whole number from 1 to 300",
    };
    EXPECT_EQ(problems, expected);
    for (const std::string& problem : problems) EXPECT_EQ(problem.find("hunter2"), std::string::npos) << problem;
}

TEST(ServerSettings, ReadsTheFileOrGivesNoHostWithoutIt) {
    // Inside a ScratchDirectory with no Quorel.server yet, reading gives no host. Once the file is
    // written, its values are read.
    ScratchDirectory scratch;
    EXPECT_EQ(ReadServerSettings("Quorel.server").host, "");
    const std::string text = "host = 10.1.2.3\nuser = me\n";
    ASSERT_TRUE(WriteFileBytes("Quorel.server", std::vector<uint8_t>(text.begin(), text.end())));
    const ServerSettings settings = ReadServerSettings("Quorel.server");
    EXPECT_EQ(settings.host, "10.1.2.3");
    EXPECT_EQ(settings.user, "me");
}

// One line on stderr for each mistake, and one for a file too large to be a
// settings file, which then counts as none.
TEST(ServerSettings, ReadingPrintsTheMistakesOnStderr) {
    ScratchDirectory scratch;
    const std::string text = "host = 10.1.2.3\nftp_mode = sideways\npassword = hunter2 #\n";
    ASSERT_TRUE(WriteFileBytes("Quorel.server", std::vector<uint8_t>(text.begin(), text.end())));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ReadServerSettings("Quorel.server").password, "hunter2 #");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorel: Quorel.server line 2: ftp_mode is neither active nor passive\n");
    // 64 KiB + 1 bytes of '#' is one byte over the limit. The whole file is refused with one
    // message and no host, even though every byte would only be a comment.
    ASSERT_TRUE(WriteFileBytes("Quorel.server", std::vector<uint8_t>(64 * 1024 + 1, '#')));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ReadServerSettings("Quorel.server").host, "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorel: Quorel.server cannot be read or is larger than 64 KiB; no server is used\n");
}

}  // namespace
