// The search for running programs on Windows, over the system's process
// list. Program files are named in any case there ("Wireshark.exe"), so the
// names are compared without it.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <array>

#include "platform/process_scan.h"
#include "platform/wide_text.h"

namespace {

// The capture programs as they run on Windows: Wireshark and its command-line
// parts, the tcpdump ports, Microsoft's own monitors (pktmon comes with
// Windows) and the smaller sniffers.
constexpr std::array<std::string_view, 13> kCapturePrograms = {
    "wireshark.exe", "dumpcap.exe", "tshark.exe",  "windump.exe", "tcpdump.exe",       "pktmon.exe",   "netmon.exe",
    "nmcap.exe",     "rawcap.exe",  "ettercap.exe", "ngrep.exe",  "networkminer.exe", "smartsniff.exe",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsOneOf(const wchar_t* program, std::span<const std::string_view> names) {
    const std::string name = Utf8FromWide(program);
    return std::ranges::any_of(names, [&](std::string_view wanted) { return SameIgnoringCase(name, wanted); });
}

}  // namespace

bool ProgramRunning(std::span<const std::string_view> names) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        found = IsOneOf(entry.szExeFile, names);
    }
    CloseHandle(snapshot);
    return found;
}

// Departure: capture-guard-by-process. The guard looks for a running capture program.
bool PacketCaptureRunning() { return ProgramRunning(kCapturePrograms); }
