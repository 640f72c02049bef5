// Finds running programs by name, through the Linux /proc file system.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Whether a process listed under procRoot (normally "/proc") runs one of the
// named programs: its short name (comm) or the file name of its first
// argument equals a name exactly. An unreadable procRoot finds nothing.
bool ProgramRunning(const std::string& procRoot, std::span<const std::string_view> names);

// Whether a known packet-capture program is running on this machine.
bool PacketCaptureRunning();
