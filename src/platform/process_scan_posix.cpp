#include "platform/process_scan.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/test_control.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 9> kCapturePrograms = {
    "tcpdump", "tshark", "dumpcap", "wireshark", "termshark", "ettercap", "ngrep", "tcpflow", "netsniff-ng",
};

std::string processRootForTests;

bool IsProcessId(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads up to the first delimiter: comm ends in a newline, cmdline separates
// its arguments with zero bytes. A process that has gone reads as empty.
std::string FirstField(const fs::path& file, char delimiter) {
    std::ifstream stream(file, std::ios::binary);
    std::string field;
    std::getline(stream, field, delimiter);
    return field;
}

bool RunsOneOf(const fs::path& process, std::span<const std::string_view> names) {
    const std::string comm = FirstField(process / "comm", '\n');
    const std::string program = fs::path(FirstField(process / "cmdline", '\0')).filename().string();
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return name == comm || name == program; });
}

}  // namespace

// Tests may make up a /proc of their own (SetTestProcessRoot).
bool ProgramRunning(std::span<const std::string_view> names) {
    const fs::path procRoot = processRootForTests.empty() ? fs::path("/proc") : fs::path(processRootForTests);
    std::error_code failure;
    for (fs::directory_iterator entry(procRoot, failure), end; !failure && entry != end; entry.increment(failure)) {
        if (IsProcessId(entry->path().filename().string()) && RunsOneOf(entry->path(), names)) return true;
    }
    return false;
}

// Departure: capture-guard-by-process. The guard looks for a running capture program.
bool PacketCaptureRunning() { return ProgramRunning(kCapturePrograms); }

void SetTestProcessRoot(const std::string& root) { processRootForTests = root; }

void ReleaseTestProcessRoot() { processRootForTests.clear(); }
