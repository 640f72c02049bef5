#include "score_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr int kReadyTimeoutMs = 20000;
constexpr int kStopGraceMs = 3000;

// A socket bound to a free loopback port, or -1.
int BoundLoopbackSocket(int32_t& port) {
    const int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socketFd < 0 || bind(socketFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (socketFd >= 0) close(socketFd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return socketFd;
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// Runs in the child between fork and exec, so only async-signal-safe calls:
// the servers die with the test process however it ends.
[[noreturn]] void ExecServers(pid_t parent, int stdinFd, int stdoutFd, char* const* arguments) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(126);
    dup2(stdinFd, STDIN_FILENO);
    dup2(stdoutFd, STDOUT_FILENO);
    execv(kPython, arguments);
    _exit(127);
}

}  // namespace

bool ScoreServers::Start(const std::filesystem::path& root, const std::filesystem::path& commandLog,
                         const std::string& user, const std::string& password, std::string& error) {
    signal(SIGPIPE, SIG_IGN);  // a server that died must fail the write, not end the test
    if (!Spawn(root, commandLog) || !WriteAll(toChild, user + "\n" + password + "\n")) {
        Stop();
        error = "could not start the score servers with /usr/bin/python3";
        return false;
    }
    return AwaitReady(error);
}

bool ScoreServers::Spawn(const std::filesystem::path& root, const std::filesystem::path& commandLog) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    std::string python = kPython;
    std::string script = QUOREL_SCORE_SERVERS_SCRIPT;
    std::string rootText = root.string();
    std::string logText = commandLog.string();
    char* const arguments[] = {python.data(), script.data(), rootText.data(), logText.data(), nullptr};
    const pid_t parent = getpid();
    child = fork();
    if (child == 0) ExecServers(parent, input[0], output[1], arguments);
    close(input[0]);
    close(output[1]);
    toChild = input[1];
    fromChild = output[0];
    return child > 0;
}

// The script prints its ports only once both servers listen.
bool ScoreServers::AwaitReady(std::string& error) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{fromChild, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0) continue;
        char buffer[128];
        const ssize_t got = read(fromChild, buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<size_t>(got));
    }
    int http = 0;
    int ftp = 0;
    if (std::sscanf(line.c_str(), "ready %d %d", &http, &ftp) != 2) {
        Stop();
        error = "the score servers did not start (is python3-pyftpdlib installed?)";
        return false;
    }
    httpPort = http;
    ftpPort = ftp;
    return true;
}

void ScoreServers::Stop() {
    CloseIfOpen(toChild);  // the script ends when its input closes
    if (child > 0) {
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; waited < kStopGraceMs && (done = waitpid(child, &status, WNOHANG)) == 0; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (done == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
    }
    child = -1;
    CloseIfOpen(fromChild);
}

SilentServer::SilentServer() {
    listener = BoundLoopbackSocket(port);
    if (listener >= 0) listen(listener, 8);
}

SilentServer::~SilentServer() { CloseIfOpen(listener); }

int32_t UnusedLoopbackPort() {
    int32_t port = 0;
    int socketFd = BoundLoopbackSocket(port);
    CloseIfOpen(socketFd);
    return port;
}
