#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/files.h"
#include "platform/test_control.h"
#include "scores/file_bytes.h"
#include "test_system.h"

namespace fs = std::filesystem;

namespace {

// StopChild polls every 10 ms, so 3000 ms means at most 300 polls before a kill.
constexpr int kStopGraceMs = 3000;

// Resets the descriptor to -1, so closing the same field twice does nothing.
void CloseIfOpen(intptr_t& fd) {
    if (fd >= 0) close(static_cast<int>(fd));
    fd = -1;
}

// Runs in the child between fork and exec, so only async-signal-safe calls:
// the program dies with the test process however it ends.
[[noreturn]] void ExecChild(pid_t parent, int stdinFd, int stdoutFd, int stderrFd, char* const* arguments) {
    // SIGKILL follows if the parent dies. If the parent had already died before this call, getppid
    // no longer matches, and the child leaves with 126 instead of running unwatched. The dup2
    // copies lose O_CLOEXEC and survive execv, while the original pipe ends close. execv does no
    // PATH search, so arguments[0] must be a path; 127 means execv failed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(126);
    if (stdinFd >= 0) dup2(stdinFd, STDIN_FILENO);
    if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
    if (stderrFd >= 0) dup2(stderrFd, STDERR_FILENO);
    execv(arguments[0], arguments);
    _exit(127);
}

// With talk set, the child's standard input and output are pipes to us, and
// its errors too unless they are kept apart; otherwise its output and errors
// go to the file at output.
bool Spawn(std::vector<std::string> arguments, bool talk, const fs::path& output, ChildProcess& child,
           bool errorsApart = false) {
    // The pointer list is built before fork, so the child needs no allocation. It points into
    // arguments, which is taken by value and outlives the exec. After fork the parent closes the
    // child's ends, so each side sees end of file when the other closes. Without talk, child.input
    // and child.output stay -1.
    int input[2] = {-1, -1};
    int reply[2] = {-1, -1};
    int outputFd = -1;
    if (talk && (pipe2(input, O_CLOEXEC) != 0 || pipe2(reply, O_CLOEXEC) != 0)) return false;
    if (!talk) outputFd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // With errorsApart, stderr is given -1 and stays the test's own.
    const int outputTo = talk ? reply[1] : outputFd;
    if (pid == 0) ExecChild(parent, input[0], outputTo, errorsApart ? -1 : outputTo, pointers.data());
    for (int fd : {input[0], reply[1], outputFd}) {
        if (fd >= 0) close(fd);
    }
    child.process = pid;
    child.input = input[1];
    child.output = reply[0];
    return pid > 0;
}

sockaddr_in LoopbackAddress(int32_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

}  // namespace

void SetTestEnvironment(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

bool StartProgram(const std::vector<std::string>& arguments, const fs::path& output, ChildProcess& child) {
    return Spawn(arguments, false, output, child);
}

bool StartTalkingProgram(const std::vector<std::string>& arguments, ChildProcess& child) {
    // Talking programs keep their errors on the test's stderr and ignore SIGPIPE, like
    // StartLinuxProgram.
    signal(SIGPIPE, SIG_IGN);
    return Spawn(arguments, true, {}, child, true);
}

bool StartLinuxProgram(const std::vector<std::string>& arguments, bool talk, const fs::path& output,
                       ChildProcess& child) {
    // A server that died must fail the write, not end the test.
    signal(SIGPIPE, SIG_IGN);
    return Spawn(arguments, talk, output, child);
}

bool SendToChild(ChildProcess& child, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(static_cast<int>(child.input), text.data() + done, text.size() - done);
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

std::optional<std::string> ReadChildLine(ChildProcess& child, int32_t timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // poll waits in 100 ms slices, so the deadline is checked between them. End of file or a read
    // error stops early, and text without a newline by then yields nullopt and is not kept.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{static_cast<int>(child.output), POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0) continue;
        // A byte at a time, so the next line stays for the next call.
        char c = 0;
        if (read(static_cast<int>(child.output), &c, 1) != 1) break;
        line += c;
    }
    const size_t end = line.find('\n');
    if (end == std::string::npos) return std::nullopt;
    return line.substr(0, end);
}

std::optional<int> ChildExitStatus(ChildProcess& child) {
    int status = 0;
    // WNOHANG returns 0 while the child runs. Once it is reaped, process becomes -1, so later
    // calls wait on no stale pid. For example, a child ended by SIGKILL (9) gives 137.
    if (child.process <= 0 || waitpid(static_cast<pid_t>(child.process), &status, WNOHANG) != child.process) {
        return std::nullopt;
    }
    child.process = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void StopChild(ChildProcess& child, bool terminate) {
    // Input closes first, so a server that stops at end of input can end within the grace period.
    // Output closes only after the child is gone.
    CloseIfOpen(child.input);
    const auto pid = static_cast<pid_t>(child.process);
    if (pid > 0) {
        if (terminate) kill(pid, SIGTERM);
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; waited < kStopGraceMs && (done = waitpid(pid, &status, WNOHANG)) == 0; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Still running after the grace period, the child gets SIGKILL, and a blocking waitpid
        // reaps it.
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    child.process = -1;
    CloseIfOpen(child.output);
}

void KillChild(ChildProcess& child) {
    // Sends SIGKILL without waiting or clearing process; StopChild or ChildExitStatus reaps the
    // child later.
    if (child.process > 0) kill(static_cast<pid_t>(child.process), SIGKILL);
}

void HideRunningPrograms(const fs::path& scratch) {
    // An empty folder as the process root shows no running program.
    fs::create_directories(scratch / "no-processes");
    SetTestProcessRoot((scratch / "no-processes").string());
}

// The handle is left untouched, so StopChild on it has nothing to end. The fake process is a
// folder holding a comm file that reads tshark.
bool PretendCaptureProgramRuns(const fs::path& scratch, ChildProcess&) {
    const fs::path processes = scratch / "processes";
    fs::create_directories(processes / "4242");
    const std::string comm = "tshark\n";
    if (!WriteFileBytes((processes / "4242" / "comm").string(), std::vector<uint8_t>(comm.begin(), comm.end()))) {
        return false;
    }
    SetTestProcessRoot(processes.string());
    return true;
}

void ShowRunningPrograms() { ReleaseTestProcessRoot(); }

std::string LinuxPath(const fs::path& path) { return path.string(); }

fs::path SharedScratchFolder(const std::string& prefix) { return MakeScratchFolder(prefix); }

// X_OK requires the file to exist and be executable by this process.
bool LinuxProgramExists(const char* path) { return access(path, X_OK) == 0; }

// The programs the test starts inherit this process's effective uid.
bool LinuxSideIsRoot() { return geteuid() == 0; }

bool SetLinuxMode(const fs::path& path, int mode) { return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0; }

TestSocket LoopbackListener(int32_t& port, int backlog) {
    // Binding port 0 lets the system pick a free port, which getsockname reads back. With backlog
    // -1 the socket holds the port but does not listen. port is written only on success.
    const int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (socketFd < 0 || bind(socketFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (backlog >= 0 && listen(socketFd, backlog) != 0)) {
        if (socketFd >= 0) close(socketFd);
        return kNoSocket;
    }
    port = ntohs(address.sin_port);
    return socketFd;
}

TestSocket ConnectWithoutWaiting(int32_t port) {
    // Non-blocking, so connect returns at once. Its result is ignored, and the socket stays
    // non-blocking for the caller.
    const int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    if (socketFd >= 0) connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return socketFd >= 0 ? socketFd : kNoSocket;
}

TestSocket ConnectLoopback(int32_t port) {
    const int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    if (socketFd >= 0 && connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return socketFd;
    }
    if (socketFd >= 0) close(socketFd);
    return kNoSocket;
}

bool SendOnSocket(TestSocket socket, const std::string& text) {
    for (size_t sent = 0; sent < text.size();) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. send may write
        // only part of the text, so the loop resumes where it stopped.
        const ssize_t wrote = send(static_cast<int>(socket), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return false;
        sent += static_cast<size_t>(wrote);
    }
    return true;
}

bool ReceiveOnSocket(TestSocket socket, std::string& into, int32_t timeoutMs) {
    pollfd waiting{static_cast<int>(socket), POLLIN, 0};
    char buffer[512];
    // Each call makes one poll and at most one 512-byte recv, so a longer reply needs repeated
    // calls. A recv of 0 means the peer closed.
    if (poll(&waiting, 1, timeoutMs) <= 0) return false;
    const ssize_t got = recv(static_cast<int>(socket), buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    into.append(buffer, static_cast<size_t>(got));
    return true;
}

void CloseTestSocket(TestSocket& socket) { CloseIfOpen(socket); }
