// What the tests need of Windows, and of the Linux machine under Wine where
// the Windows build's tests run. Wine starts a Linux program that a Windows
// one asks for (by its Z: path) as a Linux process beside it; such a program
// gets no process handle, and takes its standard input and output only from
// something Linux knows: a socket, or a file. So the test talks with it over
// a pair of loopback sockets, and a Linux program that does not talk (a
// server with a log) runs under tests/linux_child.py, which stops it when
// that talk ends and says when it has ended by itself.
#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "platform/utf8_paths.h"
#include "platform/wide_text.h"
#include "test_system.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStopGraceMs = 3000;
constexpr int kConnectBackMs = 20000;
constexpr const char* kPython = "/usr/bin/python3";

void StartWinsock() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

SOCKET AsSocket(intptr_t value) { return static_cast<SOCKET>(value); }

// One argument as Windows' C runtime (and Wine's Linux side) splits a
// command line: in quotes, with backslashes doubled only before a quote.
std::string Quoted(const std::string& argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

std::wstring CommandLineOf(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += Quoted(argument);
    }
    return WideFromUtf8(line);
}

// A Linux path as Wine's drive Z: shows it.
std::wstring ZPath(const std::string& linuxPath) {
    std::wstring path = L"Z:" + WideFromUtf8(linuxPath);
    for (wchar_t& c : path) c = c == L'/' ? L'\\' : c;
    return path;
}

bool Launch(const std::wstring& program, const std::vector<std::string>& arguments, HANDLE input, HANDLE output,
            HANDLE error, PROCESS_INFORMATION& started) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    std::wstring line = CommandLineOf(arguments);
    return CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &started) != 0;
}

// Wine hands a Linux program none of the handles it is given (its standard
// input is /dev/null), so a Linux program is started through
// tests/linux_child.py, which connects back to a loopback port the test
// listens on: in "talk" mode the program itself then reads and writes that
// connection; in "run" mode the wrapper reports on it (linux_child.py).
bool StartTalking(const std::vector<std::string>& arguments, const char* mode, const std::string& output,
                  ChildProcess& child) {
    int32_t port = 0;
    TestSocket listener = LoopbackListener(port, 1);
    if (listener == kNoSocket) return false;
    std::vector<std::string> wrapped = {kPython, QUOREL_LINUX_CHILD_SCRIPT, std::to_string(port), mode, output};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    PROCESS_INFORMATION started{};
    const bool launched = Launch(ZPath(kPython), wrapped, nullptr, nullptr, nullptr, started);
    WSAPOLLFD waiting{AsSocket(listener), POLLRDNORM, 0};
    const SOCKET ours = launched && WSAPoll(&waiting, 1, kConnectBackMs) > 0
                            ? accept(AsSocket(listener), nullptr, nullptr)
                            : INVALID_SOCKET;
    CloseTestSocket(listener);
    // Wine's handle on a Linux process tells nothing: the wrapper says how it ended.
    if (started.hProcess != nullptr) CloseHandle(started.hProcess);
    if (started.hThread != nullptr) CloseHandle(started.hThread);
    if (ours == INVALID_SOCKET) return false;
    u_long blocking = 0;
    ioctlsocket(ours, FIONBIO, &blocking);
    child.process = -1;
    child.input = child.output = static_cast<intptr_t>(ours);
    return true;
}

HANDLE AsHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// A program of this system that talks has pipes for its input and output,
// and a process handle; a Linux one a socket and no handle.
bool TalksThroughPipes(const ChildProcess& child) { return child.process != -1 && child.output != -1; }

bool SendThroughPipe(ChildProcess& child, const std::string& text) {
    DWORD written = 0;
    return WriteFile(AsHandle(child.input), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

std::optional<std::string> ReadPipeLine(ChildProcess& child, int32_t timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(AsHandle(child.output), nullptr, 0, nullptr, &waiting, nullptr)) break;
        if (waiting == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        char c = 0;
        DWORD got = 0;
        if (!ReadFile(AsHandle(child.output), &c, 1, &got, nullptr) || got != 1) break;
        line += c;
    }
    const size_t end = line.find('\n');
    if (end == std::string::npos) return std::nullopt;
    return line.substr(0, end - (end > 0 && line[end - 1] == '\r' ? 1 : 0));
}

// Anything the program has said by now, without waiting.
std::string Pending(ChildProcess& child) {
    std::string text;
    u_long waiting = 0;
    while (ioctlsocket(AsSocket(child.output), FIONREAD, &waiting) == 0 && waiting > 0) {
        char buffer[256];
        const int got = recv(AsSocket(child.output), buffer, sizeof buffer, 0);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

}  // namespace

void SetTestEnvironment(const char* name, const char* value) {
    SetEnvironmentVariableA(name, value);
    _putenv_s(name, value != nullptr ? value : "");
}

bool StartProgram(const std::vector<std::string>& arguments, const fs::path& output, ChildProcess& child) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE file = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    PROCESS_INFORMATION started{};
    const bool launched = Launch(WideFromUtf8(arguments[0]), arguments, nullptr, file, file, started);
    CloseHandle(file);
    if (!launched) return false;
    CloseHandle(started.hThread);
    child.process = reinterpret_cast<intptr_t>(started.hProcess);
    return true;
}

bool StartTalkingProgram(const std::vector<std::string>& arguments, ChildProcess& child) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE theirInput = nullptr;
    HANDLE ourInput = nullptr;
    HANDLE ourOutput = nullptr;
    HANDLE theirOutput = nullptr;
    if (!CreatePipe(&theirInput, &ourInput, &inherited, 0)) return false;
    if (!CreatePipe(&ourOutput, &theirOutput, &inherited, 0)) {
        CloseHandle(theirInput);
        CloseHandle(ourInput);
        return false;
    }
    SetHandleInformation(ourInput, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(ourOutput, HANDLE_FLAG_INHERIT, 0);
    PROCESS_INFORMATION started{};
    const bool launched = Launch(WideFromUtf8(arguments[0]), arguments, theirInput, theirOutput,
                                 GetStdHandle(STD_ERROR_HANDLE), started);
    CloseHandle(theirInput);
    CloseHandle(theirOutput);
    if (!launched) {
        CloseHandle(ourInput);
        CloseHandle(ourOutput);
        return false;
    }
    CloseHandle(started.hThread);
    child.process = reinterpret_cast<intptr_t>(started.hProcess);
    child.input = reinterpret_cast<intptr_t>(ourInput);
    child.output = reinterpret_cast<intptr_t>(ourOutput);
    return true;
}

bool StartLinuxProgram(const std::vector<std::string>& arguments, bool talk, const fs::path& output,
                       ChildProcess& child) {
    if (talk) return StartTalking(arguments, "talk", "-", child);
    if (!StartTalking(arguments, "run", output.empty() ? "-" : LinuxPath(output), child)) return false;
    // The wrapper says so once the program runs.
    return ReadChildLine(child, 10000).value_or("") == "started";
}

bool SendToChild(ChildProcess& child, const std::string& text) {
    if (TalksThroughPipes(child)) return SendThroughPipe(child, text);
    size_t done = 0;
    while (done < text.size()) {
        const int sent = send(AsSocket(child.input), text.data() + done, static_cast<int>(text.size() - done), 0);
        if (sent <= 0) return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

std::optional<std::string> ReadChildLine(ChildProcess& child, int32_t timeoutMs) {
    if (TalksThroughPipes(child)) return ReadPipeLine(child, timeoutMs);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(AsSocket(child.output), &readable);
        timeval wait{0, 100000};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
        char c = 0;
        if (recv(AsSocket(child.output), &c, 1, 0) != 1) break;
        line += c;
    }
    const size_t end = line.find('\n');
    if (end == std::string::npos) return std::nullopt;
    return line.substr(0, end);
}

// A Linux program under its wrapper says "ended STATUS" when it ends.
std::optional<int> ChildExitStatus(ChildProcess& child) {
    if (child.process != -1) {
        const auto process = reinterpret_cast<HANDLE>(child.process);
        DWORD status = 0;
        if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &status)) {
            return std::nullopt;
        }
        CloseHandle(process);
        child.process = -1;
        // Its pipes have nothing more to carry.
        for (intptr_t* pipe : {&child.input, &child.output}) {
            if (*pipe != -1) CloseHandle(AsHandle(*pipe));
            *pipe = -1;
        }
        return static_cast<int>(status);
    }
    if (child.output == -1) return std::nullopt;
    int status = 0;
    const std::string said = Pending(child);
    if (std::sscanf(said.c_str(), "ended %d", &status) == 1) return status;
    return std::nullopt;
}

// A Linux program ends when its input closes (our servers by themselves, the
// others through their wrapper); its end of the connection closes with it.
void StopChild(ChildProcess& child, bool terminate) {
    const bool pipes = TalksThroughPipes(child);
    if (pipes) {
        CloseHandle(AsHandle(child.input));
        child.input = -1;
    } else if (child.output != -1) {
        const SOCKET talk = AsSocket(child.output);
        shutdown(talk, SD_SEND);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopGraceMs);
        char buffer[256];
        u_long nonBlocking = 1;
        ioctlsocket(talk, FIONBIO, &nonBlocking);
        while (std::chrono::steady_clock::now() < deadline) {
            const int got = recv(talk, buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) break;
            if (got < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        closesocket(talk);
        child.input = child.output = -1;
    }
    if (child.process != -1) {
        const auto process = reinterpret_cast<HANDLE>(child.process);
        if (terminate || WaitForSingleObject(process, kStopGraceMs) != WAIT_OBJECT_0) TerminateProcess(process, 137);
        WaitForSingleObject(process, INFINITE);
        CloseHandle(process);
        child.process = -1;
    }
    if (pipes) {
        CloseHandle(AsHandle(child.output));
        child.output = -1;
    }
}

void KillChild(ChildProcess& child) {
    if (child.process != -1) TerminateProcess(reinterpret_cast<HANDLE>(child.process), 137);
}

void HideRunningPrograms(const fs::path&) {}

bool PretendCaptureProgramRuns(const fs::path& scratch, ChildProcess& program) {
    const fs::path copy = scratch / "dumpcap.exe";
    std::error_code failure;
    fs::copy_file(QUOREL_IDLE_PROGRAM, copy, fs::copy_options::overwrite_existing, failure);
    return !failure && StartProgram({Utf8FromWide(copy.wstring())}, scratch / "dumpcap.out", program);
}

void ShowRunningPrograms() {}

// Wine tells the Linux path of any of its own.
std::string LinuxPath(const fs::path& path) {
    using UnixName = char* (*)(const wchar_t*);
    static const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    const std::wstring whole = fs::absolute(path).wstring();
    char* name = unixName != nullptr ? unixName(whole.c_str()) : nullptr;
    if (name == nullptr) return Utf8FromWide(whole);
    std::string linuxPath(name);
    HeapFree(GetProcessHeap(), 0, name);
    return linuxPath;
}

// Wine's own folders lie under the home of the user who runs it, which the
// servers' own users may not enter: a folder under Linux's /tmp instead.
fs::path SharedScratchFolder(const std::string& prefix) {
    const fs::path shared = ZPath("/tmp");
    std::random_device source;
    for (int attempt = 0; attempt < 100 && fs::is_directory(shared); ++attempt) {
        const fs::path folder = shared / (prefix + "-" + std::to_string(source()));
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    }
    return PathFromUtf8(MakeScratchFolder(prefix));
}

bool LinuxProgramExists(const char* path) { return GetFileAttributesW(ZPath(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Wine runs as the Linux user who started it, and its own /proc/self says who.
bool LinuxSideIsRoot() {
    std::ifstream status(fs::path(ZPath("/proc/self/status")));
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string key;
        int uid = -1;
        if (fields >> key >> uid && key == "Uid:") return uid == 0;
    }
    return false;
}

bool SetLinuxMode(const fs::path& path, int mode) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
    ChildProcess chmod;
    if (!StartLinuxProgram({"/bin/chmod", octal, LinuxPath(path)}, false, {}, chmod)) return false;
    const std::optional<std::string> ended = ReadChildLine(chmod, 10000);
    StopChild(chmod, false);
    return ended == "ended 0";
}

TestSocket LoopbackListener(int32_t& port, int backlog) {
    StartWinsock();
    const SOCKET socket = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (socket == INVALID_SOCKET || bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (backlog >= 0 && listen(socket, backlog) != 0)) {
        if (socket != INVALID_SOCKET) closesocket(socket);
        return kNoSocket;
    }
    port = ntohs(address.sin_port);
    return static_cast<TestSocket>(socket);
}

namespace {

SOCKET Connecting(int32_t port, bool wait) {
    StartWinsock();
    const SOCKET socket = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) return socket;
    u_long nonBlocking = wait ? 0 : 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && wait) {
        closesocket(socket);
        return INVALID_SOCKET;
    }
    return socket;
}

}  // namespace

TestSocket ConnectWithoutWaiting(int32_t port) {
    const SOCKET socket = Connecting(port, false);
    return socket == INVALID_SOCKET ? kNoSocket : static_cast<TestSocket>(socket);
}

TestSocket ConnectLoopback(int32_t port) {
    const SOCKET socket = Connecting(port, true);
    return socket == INVALID_SOCKET ? kNoSocket : static_cast<TestSocket>(socket);
}

bool SendOnSocket(TestSocket socket, const std::string& text) {
    for (size_t sent = 0; sent < text.size();) {
        const int wrote = send(AsSocket(socket), text.data() + sent, static_cast<int>(text.size() - sent), 0);
        if (wrote <= 0) return false;
        sent += static_cast<size_t>(wrote);
    }
    return true;
}

bool ReceiveOnSocket(TestSocket socket, std::string& into, int32_t timeoutMs) {
    WSAPOLLFD waiting{AsSocket(socket), POLLRDNORM, 0};
    char buffer[512];
    if (WSAPoll(&waiting, 1, timeoutMs) <= 0) return false;
    const int got = recv(AsSocket(socket), buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    into.append(buffer, static_cast<size_t>(got));
    return true;
}

void CloseTestSocket(TestSocket& socket) {
    if (socket != kNoSocket) closesocket(AsSocket(socket));
    socket = kNoSocket;
}
