// Finds running programs by name: on Linux through the /proc file system,
// on Windows through the system's list of processes.
#pragma once

#include <span>
#include <string_view>

// Whether a process runs one of the named programs. On Linux a name must
// equal a process's short name (comm) or the file name of its first
// argument exactly; on Windows the file name of its program ("dumpcap.exe"),
// in any case. A list that cannot be read finds nothing.
bool ProgramRunning(std::span<const std::string_view> names);

// Whether a known packet-capture program is running on this machine.
bool PacketCaptureRunning();
