// The search for running programs on Windows, over the system's real list
// of processes: a program that only waits is started under a capture
// program's name, in whatever case, and must be found while it runs.
// (Linux reads /proc: process_scan_test_posix.cpp.)
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "headless_game.h"
#include "platform/process_scan.h"
#include "test_system.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 2> kNames = {"dumpcap.exe", "tshark.exe"};

// The waiting program, copied under the name and started; ended with the object.
class RunningAs {
public:
    RunningAs(const fs::path& folder, const char* name) {
        // A folder each: Windows' names know no case, so DumpCap.EXE would
        // find the dumpcap.exe of the case before.
        static int runs = 0;
        const fs::path program = folder / ("run" + std::to_string(++runs)) / name;
        std::error_code failure;
        fs::create_directories(program.parent_path(), failure);
        if (!failure) fs::copy_file(QUOREL_IDLE_PROGRAM, program, failure);
        // Its output beside it too: under Wine the program before can still
        // hold its own for a moment after it has been stopped.
        started = !failure && StartProgram({program.string()}, program.parent_path() / "idle.out", child);
    }
    ~RunningAs() { StopChild(child, true); }
    RunningAs(const RunningAs&) = delete;
    RunningAs& operator=(const RunningAs&) = delete;

    bool started = false;

private:
    ChildProcess child;
};

TEST(ProcessScan, FindsARunningProgramByItsFileNameInAnyCase) {
    const struct {
        const char* runs;
        bool found;
    } cases[] = {
        {"dumpcap.exe", true},
        {"DumpCap.EXE", true},
        {"TShark.exe", true},
        {"dumpcap2.exe", false},  // a longer name
        {"my-dumpcap.exe", false},
    };
    ScratchDirectory scratch;
    ASSERT_FALSE(ProgramRunning(kNames)) << "premise: no capture program runs on this machine";
    for (const auto& c : cases) {
        {
            RunningAs program(scratch.path(), c.runs);
            ASSERT_TRUE(program.started) << c.runs;
            EXPECT_EQ(ProgramRunning(kNames), c.found) << c.runs;
            EXPECT_EQ(PacketCaptureRunning(), c.found) << c.runs;
        }
        EXPECT_FALSE(ProgramRunning(kNames)) << "once " << c.runs << " has ended";
    }
}

}  // namespace
