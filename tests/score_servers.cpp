#include "score_servers.h"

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
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kKeptArguments[] = {"CWD", "TYPE", "STOR", "RNFR", "RNTO", "DELE", "MKD", "RMD", "MDTM"};
constexpr const char* kVsftpd = "/usr/sbin/vsftpd";
constexpr const char* kLighttpd = "/usr/sbin/lighttpd";
constexpr int kReadyTimeoutMs = 20000;
constexpr int kStopGraceMs = 3000;

// The loopback address at a port (0: any free one).
sockaddr_in LoopbackAddress(int32_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// A socket bound to a free loopback port, or -1.
int BoundLoopbackSocket(int32_t& port) {
    const int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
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

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

// Runs in the child between fork and exec, so only async-signal-safe calls:
// the server dies with the test process however it ends.
[[noreturn]] void ExecServer(pid_t parent, int stdinFd, int stdoutFd, char* const* arguments) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(126);
    if (stdinFd >= 0) dup2(stdinFd, STDIN_FILENO);
    if (stdoutFd >= 0) {
        dup2(stdoutFd, STDOUT_FILENO);
        dup2(stdoutFd, STDERR_FILENO);
    }
    execv(arguments[0], arguments);
    _exit(127);
}

// With talk set, the child's standard input and output are pipes to us;
// otherwise its output goes to the file at output.
bool Spawn(std::vector<std::string> arguments, bool talk, const fs::path& output, ServerProcess& process) {
    int input[2] = {-1, -1};
    int reply[2] = {-1, -1};
    int outputFd = -1;
    if (talk && (pipe2(input, O_CLOEXEC) != 0 || pipe2(reply, O_CLOEXEC) != 0)) return false;
    if (!talk) outputFd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const pid_t parent = getpid();
    process.pid = fork();
    if (process.pid == 0) ExecServer(parent, input[0], talk ? reply[1] : outputFd, pointers.data());
    CloseIfOpen(input[0]);
    CloseIfOpen(reply[1]);
    CloseIfOpen(outputFd);
    process.toChild = input[1];
    process.fromChild = reply[0];
    return process.pid > 0;
}

bool Exited(const ServerProcess& process) {
    int status = 0;
    return process.pid > 0 && waitpid(process.pid, &status, WNOHANG) == process.pid;
}

// Waits for a graceful end after the stop signal, then kills.
void StopProcess(ServerProcess& process, int signal) {
    CloseIfOpen(process.toChild);  // our own servers end when their input closes
    if (process.pid > 0) {
        if (signal != 0) kill(process.pid, signal);
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; waited < kStopGraceMs && (done = waitpid(process.pid, &status, WNOHANG)) == 0;
             waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (done == 0) {
            kill(process.pid, SIGKILL);
            waitpid(process.pid, &status, 0);
        }
    }
    process.pid = -1;
    CloseIfOpen(process.fromChild);
}

bool Accepts(int32_t port) {
    const int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    const bool connected = connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(socketFd);
    return connected;
}

// Until the port takes connections; false when the process ends first.
bool AwaitListening(const ServerProcess& process, int32_t port) {
    for (int waited = 0; waited < kReadyTimeoutMs; waited += 20) {
        if (Accepts(port)) return true;
        if (Exited(process)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The argument is kept only where it tells where the file went and how.
std::string CommandLine(const std::string& received) {
    const size_t space = received.find(' ');
    const std::string command = received.substr(0, space);
    for (const char* kept : kKeptArguments) {
        if (command == kept) return received;
    }
    return command;
}

std::string MakeFolder(const char* pattern) {
    std::string path = (fs::temp_directory_path() / pattern).string();
    return mkdtemp(path.data()) != nullptr ? path : std::string();
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The first line a child writes, once it is ready; empty when it ends or
// says nothing in time.
std::string ReadyLine(const ServerProcess& process) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{process.fromChild, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0) continue;
        char buffer[128];
        const ssize_t got = read(process.fromChild, buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<size_t>(got));
    }
    return FirstLine(line);
}

// "3:STOR x" -> "STOR x"
std::string WithoutConnections(const std::string& log) {
    std::istringstream lines(log);
    std::string commands;
    for (std::string line; std::getline(lines, line);) commands += line.substr(line.find(':') + 1) + "\n";
    return commands;
}

// One reply, its continuation lines ("257-...") read past.
bool ReadReply(int socketFd, std::string& pending, std::string& reply) {
    for (;;) {
        const size_t end = pending.find("\r\n");
        if (end != std::string::npos) {
            reply = pending.substr(0, end);
            pending.erase(0, end + 2);
            if (reply.size() >= 4 && reply[3] == ' ') return true;
            continue;
        }
        pollfd waiting{socketFd, POLLIN, 0};
        char buffer[512];
        if (poll(&waiting, 1, kReadyTimeoutMs) <= 0) return false;
        const ssize_t got = read(socketFd, buffer, sizeof buffer);
        if (got <= 0) return false;
        pending.append(buffer, static_cast<size_t>(got));
    }
}

std::string Ask(int socketFd, std::string& pending, const std::string& command) {
    std::string reply;
    if (!WriteAll(socketFd, command + "\r\n") || !ReadReply(socketFd, pending, reply)) return "";
    return reply;
}

}  // namespace

bool ScoreServers::Start(const fs::path& root, const fs::path& workFolder, const std::string& user,
                         const std::string& password, std::string& error, const ServerBehaviour& behaviour) {
    signal(SIGPIPE, SIG_IGN);  // a server that died must fail the write, not end the test
    commandLog = workFolder / "ftp-commands.log";
    const std::vector<std::string> arguments = {
        kPython,        QUOREL_SCORE_SERVERS_SCRIPT, root.string(), commandLog.string(), behaviour.http,
        behaviour.ftp, behaviour.otherFile.string()};
    if (!Spawn(arguments, true, {}, process) || !WriteAll(process.toChild, user + "\n" + password + "\n")) {
        Stop();
        error = "could not start the score servers with /usr/bin/python3";
        return false;
    }
    return AwaitReady(error);
}

// The script prints its ports only once every server listens.
bool ScoreServers::AwaitReady(std::string& error) {
    int plain = 0;
    int http = 0;
    int ftp = 0;
    if (std::sscanf(ReadyLine(process).c_str(), "ready %d %d %d", &plain, &http, &ftp) != 3) {
        Stop();
        error = "the score servers did not start (is python3-pyftpdlib installed?)";
        return false;
    }
    plainHttpPort = plain;
    httpPort = http;
    ftpPort = ftp;
    return true;
}

void ScoreServers::Stop() { StopProcess(process, 0); }

std::string ScoreServers::FtpCommands() const { return WithoutConnections(ReadText(commandLog)); }

std::string ScoreServers::FtpCommandsByConnection() const { return ReadText(commandLog); }

// vsftpd and lighttpd drop their rights to serve (the "ftp" and "www-data"
// users), so the served folder lies outside any private test folder and may
// be entered by anyone; the score folder takes the FTP account's files.
bool DebianScoreServers::Prepare(const std::string& password, std::string& error) {
    root = MakeFolder("quorel-club-XXXXXX");
    work = MakeFolder("quorel-club-setup-XXXXXX");
    std::error_code failure;
    fs::create_directories(root / "Private" / "Game_Scores", failure);
    fs::create_directories(work / "empty", failure);
    chmod(root.c_str(), 0755);
    chmod((root / "Private").c_str(), 0755);
    chmod((root / "Private" / "Game_Scores").c_str(), 0777);
    if (root.empty() || work.empty() || failure || !WriteText(work / "password", password + "\n")) {
        error = "could not make the served folder";
        return false;
    }
    httpPort = UnusedLoopbackPort();
    ftpPort = UnusedLoopbackPort();
    const fs::path samples = QUOREL_SERVER_SAMPLES;
    return WriteText(work / "lighttpd.conf", "include \"" + (samples / "lighttpd.conf").string() +
                                                 "\"\n"
                                                 "server.document-root := \"" +
                                                 root.string() +
                                                 "\"\n"
                                                 "server.port := " +
                                                 std::to_string(httpPort) +
                                                 "\n"
                                                 "server.bind := \"127.0.0.1\"\n");
}

bool DebianScoreServers::Start(const std::string& password, std::string& error,
                               const std::vector<std::string>& ftpOptions) {
    if (access(kVsftpd, X_OK) != 0 || access(kLighttpd, X_OK) != 0) {
        error = "vsftpd or lighttpd is not installed (Debian packages vsftpd, lighttpd)";
        return false;
    }
    if (geteuid() != 0) {
        error = "vsftpd serves its FTP account from a chroot, which needs root";
        return false;
    }
    if (!Prepare(password, error) || !StartFtp(ftpOptions, error)) return Stop(), false;
    const std::vector<std::string> lighttpd = {kLighttpd, "-D", "-f", (work / "lighttpd.conf").string()};
    if (!Spawn(lighttpd, false, work / "lighttpd.out", http) || !AwaitListening(http, httpPort)) {
        error = "lighttpd did not start: " + FirstLine(ReadText(work / "lighttpd.out"));
        return Stop(), false;
    }
    return true;
}

bool DebianScoreServers::StartFtp(const std::vector<std::string>& options, std::string& error) {
    const fs::path samples = QUOREL_SERVER_SAMPLES;
    // Only the test's copy logs the commands it receives; the sample logs
    // nothing, since vsftpd would write the club password into its logs.
    std::vector<std::string> vsftpd = {kVsftpd,
                                             (samples / "vsftpd.conf").string(),
                                             "-olisten_port=" + std::to_string(ftpPort),
                                             "-olisten_address=127.0.0.1",
                                             "-oanon_root=" + root.string(),
                                             "-oemail_password_file=" + (work / "password").string(),
                                             "-osecure_chroot_dir=" + (work / "empty").string(),
                                             "-oxferlog_enable=YES",
                                             "-oxferlog_std_format=NO",
                                             "-olog_ftp_protocol=YES",
                                             "-ovsftpd_log_file=" + (work / "vsftpd.log").string()};
    vsftpd.insert(vsftpd.end(), options.begin(), options.end());
    if (!Spawn(vsftpd, false, work / "vsftpd.out", ftp) || !AwaitListening(ftp, ftpPort)) {
        error = "vsftpd did not start: " + FirstLine(ReadText(work / "vsftpd.out"));
        return false;
    }
    return true;
}

void DebianScoreServers::Stop() {
    StopProcess(ftp, SIGTERM);
    StopProcess(http, SIGTERM);
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
    if (!work.empty()) fs::remove_all(work, ignored);
    root.clear();
    work.clear();
}

// vsftpd's protocol log: ... FTP command: Client "127.0.0.1", "STOR x"
std::string DebianScoreServers::FtpCommands() const {
    std::istringstream log(ReadText(work / "vsftpd.log"));
    const std::string marker = "FTP command: Client \"";
    std::string commands;
    for (std::string line; std::getline(log, line);) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        const size_t start = line.find("\", \"", at);
        if (start == std::string::npos || line.back() != '"') continue;
        commands += CommandLine(line.substr(start + 4, line.size() - start - 5)) + "\n";
    }
    return commands;
}

bool LatencyProxy::Start(int32_t delayMs, const std::vector<int32_t>& serverPorts, std::string& error) {
    signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments = {kPython, QUOREL_LATENCY_PROXY_SCRIPT, std::to_string(delayMs)};
    for (const int32_t port : serverPorts) arguments.push_back(std::to_string(port));
    std::istringstream ready(Spawn(arguments, true, {}, process) ? ReadyLine(process) : "");
    std::string word;
    ready >> word;
    for (int32_t port = 0; ready >> port;) ports.push_back(port);
    if (word != "ready" || ports.size() != serverPorts.size()) {
        Stop();
        error = "the latency proxy did not start";
        return false;
    }
    return true;
}

void LatencyProxy::Stop() {
    StopProcess(process, 0);
    ports.clear();
}

std::vector<std::string> FtpReplies(int32_t port, const std::string& user, const std::string& password,
                                    const std::vector<std::string>& commands) {
    const int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    std::string pending;
    std::string greeting;
    std::vector<std::string> replies;
    if (connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ReadReply(socketFd, pending, greeting) && Ask(socketFd, pending, "USER " + user).starts_with("331") &&
        Ask(socketFd, pending, "PASS " + password).starts_with("230")) {
        for (const std::string& command : commands) replies.push_back(Ask(socketFd, pending, command));
        Ask(socketFd, pending, "QUIT");
    }
    close(socketFd);
    return replies;
}

SilentServer::SilentServer() {
    listener = BoundLoopbackSocket(port);
    if (listener >= 0) listen(listener, 8);
}

SilentServer::~SilentServer() { CloseIfOpen(listener); }

// With no room in the queue, the kernel drops every further handshake.
FullServer::FullServer() {
    listener = BoundLoopbackSocket(port);
    if (listener < 0) return;
    listen(listener, 0);
    const sockaddr_in address = LoopbackAddress(port);
    for (int i = 0; i < 3; ++i) {
        const int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        waiting.push_back(socketFd);
    }
}

FullServer::~FullServer() {
    for (int& socketFd : waiting) CloseIfOpen(socketFd);
    CloseIfOpen(listener);
}

int32_t UnusedLoopbackPort() {
    int32_t port = 0;
    int socketFd = BoundLoopbackSocket(port);
    CloseIfOpen(socketFd);
    return port;
}
