// What the tests need of the system beyond the game's own platform: the
// environment, programs started beside the test (the score servers, the
// load test's players), loopback sockets, and the Linux side of the machine.
// One file per system: test_system_posix.cpp, test_system_windows.cpp.
//
// The Windows build's tests run under Wine on Linux, and its servers are the
// same Linux programs the Linux tests start (Debian's python3, vsftpd,
// lighttpd): a Windows program under Wine can start a Linux one beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Sets an environment variable for this process and the programs it starts;
// a null value removes it.
void SetTestEnvironment(const char* name, const char* value);

// A program the test started. `process` is the system's handle on it (-1
// where the system gives none, as for a Linux program under Wine); `input`
// and `output` are the test's ends of the program's standard input and
// output, where the test talks with it (-1 otherwise).
struct ChildProcess {
    intptr_t process = -1;
    intptr_t input = -1;
    intptr_t output = -1;
};

// Starts a program of this system (an .exe on Windows) with the arguments
// after its path, its standard output and error going to the file at
// `output`.
bool StartProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                  ChildProcess& child);
// Starts a program of this system that talks with the test: it writes to
// the program's standard input and reads its output (SendToChild,
// ReadChildLine); the program's errors go to the test's.
bool StartTalkingProgram(const std::vector<std::string>& arguments, ChildProcess& child);
// Starts a Linux program (the first argument is its absolute path). With
// `talk`, the test writes to its standard input and reads its output
// (SendToChild, ReadChildLine); otherwise its output goes to the file at
// `output` and it runs until StopChild.
bool StartLinuxProgram(const std::vector<std::string>& arguments, bool talk, const std::filesystem::path& output,
                       ChildProcess& child);
bool SendToChild(ChildProcess& child, const std::string& text);
// The first line the program writes, without its end, or nullopt when none
// comes within the time.
std::optional<std::string> ReadChildLine(ChildProcess& child, int32_t timeoutMs);
// The program's exit status once it has ended (128 + the signal when one
// ended it), or nullopt while it runs or where the system cannot tell.
std::optional<int> ChildExitStatus(ChildProcess& child);
// Ends the program: closes its input (our servers stop when it closes);
// with `terminate`, asks it to end as a service manager would; then waits a
// few seconds before killing it.
void StopChild(ChildProcess& child, bool terminate);
void KillChild(ChildProcess& child);

// The packet-capture check as a test wants it. HideRunningPrograms makes it
// see no program at all (Linux: an empty /proc of the test's own under
// `scratch`; Windows keeps its real list, where none runs on a test
// machine). PretendCaptureProgramRuns makes one run (Linux: tshark in that
// /proc; Windows: a real process named dumpcap.exe, ended by StopChild).
// ShowRunningPrograms undoes both.
void HideRunningPrograms(const std::filesystem::path& scratch);
bool PretendCaptureProgramRuns(const std::filesystem::path& scratch, ChildProcess& program);
void ShowRunningPrograms();

// The path under which a Linux program finds a file of the test: the same
// path on Linux; the Linux path of a Windows one under Wine.
std::string LinuxPath(const std::filesystem::path& path);
// A new folder where every Linux user may look (/tmp), for servers that drop
// their rights; empty when none could be made.
std::filesystem::path SharedScratchFolder(const std::string& prefix);
bool LinuxProgramExists(const char* path);
// Whether the Linux programs the test starts run as root.
bool LinuxSideIsRoot();
// chmod, for folders that Linux servers serve.
bool SetLinuxMode(const std::filesystem::path& path, int mode);

// Loopback TCP sockets, as the system numbers them.
using TestSocket = intptr_t;
constexpr TestSocket kNoSocket = -1;
// A socket bound to a free loopback port, listening with this backlog (-1:
// not listening), or kNoSocket.
TestSocket LoopbackListener(int32_t& port, int backlog);
// A connection to the port, started without waiting for it to complete.
TestSocket ConnectWithoutWaiting(int32_t port);
// A connection to the port, waited for; kNoSocket when it is refused.
TestSocket ConnectLoopback(int32_t port);
// Sends all of the text; false when the connection fails first (a peer that
// has gone never ends the test through a signal).
bool SendOnSocket(TestSocket socket, const std::string& text);
// Appends what arrives within the time; false when nothing came or the peer
// closed the connection.
bool ReceiveOnSocket(TestSocket socket, std::string& into, int32_t timeoutMs);
void CloseTestSocket(TestSocket& socket);
