// The search for running programs on Linux, over a made-up /proc. (Windows
// lists its processes otherwise: process_scan_test_windows.cpp.)
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "headless_game.h"
#include "platform/process_scan.h"
#include "platform/test_control.h"
#include "scores/file_bytes.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kNames = {"tcpdump", "tshark", "dumpcap"};

// Makes the parent folders first, since each case's process folder is new; the ASSERT ends only
// this helper on failure.
void WriteText(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(WriteFileBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end())));
}

TEST(ProcessScan, FindsAProgramByItsShortNameOrItsFirstArgument) {
    // Each cmdline length is given because its arguments are split by NULs, where a string_view
    // built from a plain literal would stop; a case is found through comm or the first argument
    // only, by whole names only, and only under a numeric folder.
    const struct {
        const char* what;
        const char* directory;
        std::string_view comm;
        std::string_view cmdline;
        bool found;
    } cases[] = {
        {"short name", "311", "tcpdump\n", std::string_view("td\0-i\0lo\0", 10), true},
        {"program path", "312", "python3\n", std::string_view("/usr/bin/dumpcap\0-i\0any\0", 25), true},
        {"a name in an argument only", "313", "bash\n", std::string_view("bash\0-c\0tshark\0", 15), false},
        {"a longer name", "314", "tcpdumpster\n", std::string_view("tcpdumpster\0", 12), false},
        {"not a process", "self", "tshark\n", std::string_view("tshark\0", 7), false},
        {"a process gone while read", "315", "", "", false},
    };
    for (const auto& c : cases) {
        ScratchDirectory root;
        // Process 1 is always there, so each scan passes over a folder besides the case's own.
        WriteText(root.path() / "1" / "comm", "init\n");
        WriteText(root.path() / c.directory / "comm", c.comm);
        WriteText(root.path() / c.directory / "cmdline", c.cmdline);
        SetTestProcessRoot(root.path().string());
        EXPECT_EQ(ProgramRunning(kNames), c.found) << c.what;
        // Released before root leaves scope at the end of the iteration.
        ReleaseTestProcessRoot();
    }
}

TEST(ProcessScan, AMissingProcRootFindsNothing) {
    ScratchDirectory root;
    // A root that does not exist must give false rather than an error.
    SetTestProcessRoot((root.path() / "absent").string());
    EXPECT_FALSE(ProgramRunning(kNames));
    ReleaseTestProcessRoot();
}

}  // namespace
