/*
 * Starts and stops the loopback servers the online exchange tests talk to, and reads back what the
 * FTP side was told. ScoreServers runs one Python script, hands it the account on its input and
 * waits for a ready line that names its three ports. DebianScoreServers makes a shared served
 * folder and a lighttpd configuration, picks two free ports, then starts vsftpd before lighttpd
 * and polls each port until it connects. A failed step stops whatever had started. The free
 * helpers give a bare FTP client and ports that never answer, never connect, or have no listener.
 */
#include "score_servers.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
// Commands whose argument CommandLine keeps; any other command, PASS among them, is logged by its
// name alone.
constexpr const char* kKeptArguments[] = {"CWD", "TYPE", "STOR", "RNFR", "RNTO", "DELE", "MKD", "RMD", "MDTM"};
constexpr const char* kVsftpd = "/usr/sbin/vsftpd";
constexpr const char* kLighttpd = "/usr/sbin/lighttpd";
// One limit, in milliseconds, for a port to start listening, for a child's ready line, and for
// each wait on a socket receive.
constexpr int kReadyTimeoutMs = 20000;

// Reads the whole file as bytes; a missing file gives an empty string, so error messages that
// quote it quote nothing.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// True only when the file opened and every byte was written, judged by the stream's state after
// the write.
bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

// One connection attempt, closed at once: success means something listens on the port.
bool LoopbackAccepts(int32_t port) {
    TestSocket socket = ConnectLoopback(port);
    const bool connected = socket != kNoSocket;
    CloseTestSocket(socket);
    return connected;
}

// Until the port takes connections; false when the process ends first.
bool AwaitListening(ChildProcess& process, int32_t port) {
    // Polls every 20 ms, so the 20000 ms limit allows at most 1000 rounds; each round tries to
    // connect first, then ends early with false if the child has exited.
    for (int waited = 0; waited < kReadyTimeoutMs; waited += 20) {
        if (LoopbackAccepts(port)) return true;
        if (ChildExitStatus(process)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The argument is kept only where it tells where the file went and how.
std::string CommandLine(const std::string& received) {
    // With no space, find gives npos and substr keeps the whole text, so "PASV" stays "PASV";
    // "PASS secret" becomes "PASS", while "STOR Quorel.hex" is kept whole.
    const size_t space = received.find(' ');
    const std::string command = received.substr(0, space);
    for (const char* kept : kKeptArguments) {
        if (command == kept) return received;
    }
    return command;
}

// A sample configuration as the Linux servers name it (a Windows path would
// join it with a backslash).
std::string SamplePath(const char* name) { return std::string(QUOREL_SERVER_SAMPLES) + "/" + name; }

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The first line a child writes, once it is ready; empty when it ends or
// says nothing in time.
std::string ReadyLine(ChildProcess& process) { return ReadChildLine(process, kReadyTimeoutMs).value_or(""); }

// "3:STOR x" -> "STOR x"
std::string WithoutConnections(const std::string& log) {
    std::istringstream lines(log);
    std::string commands;
    // Each line loses everything up to its first colon; a line with no colon gives npos + 1, which
    // wraps to 0, so it is kept whole.
    for (std::string line; std::getline(lines, line);) commands += line.substr(line.find(':') + 1) + "\n";
    return commands;
}

// One reply, its continuation lines ("257-...") read past.
bool ReadReply(TestSocket socket, std::string& pending, std::string& reply) {
    for (;;) {
        // One receive may bring several lines, so lines are taken from pending before reading
        // more, and whatever follows the reply stays there for the next call.
        const size_t end = pending.find("\r\n");
        if (end != std::string::npos) {
            reply = pending.substr(0, end);
            pending.erase(0, end + 2);
            // Only a line with a space at index 3, as in "257 done", ends the reply; a "257-..."
            // line, or one shorter than four characters, is read past.
            if (reply.size() >= 4 && reply[3] == ' ') return true;
            continue;
        }
        // False when nothing more arrives within the limit or the receive fails; reply then holds
        // the last line read, if any.
        if (!ReceiveOnSocket(socket, pending, kReadyTimeoutMs)) return false;
    }
}

std::string Ask(TestSocket socket, std::string& pending, const std::string& command) {
    std::string reply;
    // A failed send or read gives an empty reply, which no starts_with check on a code can match.
    if (!SendOnSocket(socket, command + "\r\n") || !ReadReply(socket, pending, reply)) return "";
    return reply;
}

}  // namespace

bool ScoreServers::Start(const fs::path& root, const fs::path& workFolder, const std::string& user,
                         const std::string& password, std::string& error, const ServerBehaviour& behaviour) {
    commandLog = workFolder / "ftp-commands.log";
    // Positional: served root, command log, HTTP mode, FTP mode, then the other player's file or
    // an empty string when there is none.
    const std::vector<std::string> arguments = {kPython,
                                                QUOREL_SCORE_SERVERS_SCRIPT,
                                                LinuxPath(root),
                                                LinuxPath(commandLog),
                                                behaviour.http,
                                                behaviour.ftp,
                                                behaviour.otherFile.empty() ? "" : LinuxPath(behaviour.otherFile)};
    // The account goes to the child's input as two lines, user then password, not into its
    // argument list.
    if (!StartLinuxProgram(arguments, true, {}, process) || !SendToChild(process, user + "\n" + password + "\n")) {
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
    const std::string line = ReadyLine(process);
    // All three numbers are needed, e.g. "ready 40001 40002 40003" gives plain 40001, HTTP 40002
    // and FTP 40003; anything else, an empty line after a timeout included, stops the child and
    // quotes the line.
    if (std::sscanf(line.c_str(), "ready %d %d %d", &plain, &http, &ftp) != 3) {
        Stop();
        error = "the score servers did not start (is python3-pyftpdlib installed?): " + line;
        return false;
    }
    plainHttpPort = plain;
    httpPort = http;
    ftpPort = ftp;
    return true;
}

void ScoreServers::Stop() { StopChild(process, false); }

// Both read the log afresh on each call, so they show every command received so far.
std::string ScoreServers::FtpCommands() const { return WithoutConnections(ReadText(commandLog)); }

std::string ScoreServers::FtpCommandsByConnection() const { return ReadText(commandLog); }

// vsftpd and lighttpd drop their rights to serve (the "ftp" and "www-data"
// users), so the served folder lies outside any private test folder and may
// be entered by anyone; the score folder takes the FTP account's files.
bool DebianScoreServers::Prepare(const std::string& password, std::string& error) {
    // Either folder comes back empty when it cannot be made, which the check below treats as
    // failure.
    root = SharedScratchFolder("quorel-club");
    work = SharedScratchFolder("quorel-club-setup");
    std::error_code failure;
    fs::create_directories(root / "Private" / "Game_Scores", failure);
    fs::create_directories(work / "empty", failure);
    // The folders above the scores open 0755 so the servers' own users can read and enter them;
    // Game_Scores is 0777 so the FTP account can write there.
    const bool opened = SetLinuxMode(root, 0755) && SetLinuxMode(root / "Private", 0755) &&
                        SetLinuxMode(root / "Private" / "Game_Scores", 0777);
    if (root.empty() || work.empty() || failure || !opened || !WriteText(work / "password", password + "\n")) {
        error = "could not make the served folder";
        return false;
    }
    // Both ports are picked before either server starts, because they are written into lighttpd's
    // configuration and vsftpd's options.
    httpPort = UnusedLoopbackPort();
    ftpPort = UnusedLoopbackPort();
    // The sample is included first; the lines after it reset document root, port and bind address
    // with ":=", so the test's values replace the sample's.
    return WriteText(work / "lighttpd.conf", "include \"" + SamplePath("lighttpd.conf") +
                                                 "\"\n"
                                                 "server.document-root := \"" +
                                                 LinuxPath(root) +
                                                 "\"\n"
                                                 "server.port := " +
                                                 std::to_string(httpPort) +
                                                 "\n"
                                                 "server.bind := \"127.0.0.1\"\n");
}

bool DebianScoreServers::Start(const std::string& password, std::string& error,
                               const std::vector<std::string>& ftpOptions) {
    // Missing programs and a non-root Linux side are reported before anything is made, so there is
    // nothing to stop.
    if (!LinuxProgramExists(kVsftpd) || !LinuxProgramExists(kLighttpd)) {
        error = "vsftpd or lighttpd is not installed (Debian packages vsftpd, lighttpd)";
        return false;
    }
    if (!LinuxSideIsRoot()) {
        error = "vsftpd serves its FTP account from a chroot, which needs root";
        return false;
    }
    // A failure in Prepare or StartFtp runs Stop, which also removes the folders Prepare made.
    if (!Prepare(password, error) || !StartFtp(ftpOptions, error)) return Stop(), false;
    // -D keeps lighttpd in the foreground as the started child; its output goes to lighttpd.out,
    // whose first line explains a failure.
    const std::vector<std::string> lighttpd = {kLighttpd, "-D", "-f", LinuxPath(work / "lighttpd.conf")};
    if (!StartLinuxProgram(lighttpd, false, work / "lighttpd.out", http) || !AwaitListening(http, httpPort)) {
        error = "lighttpd did not start: " + FirstLine(ReadText(work / "lighttpd.out"));
        return Stop(), false;
    }
    return true;
}

bool DebianScoreServers::StartFtp(const std::vector<std::string>& options, std::string& error) {
    // Only the test's copy logs the commands it receives; the sample logs
    // nothing, since vsftpd would write the club password into its logs.
    std::vector<std::string> vsftpd = {kVsftpd,
                                             SamplePath("vsftpd.conf"),
                                             "-olisten_port=" + std::to_string(ftpPort),
                                             "-olisten_address=127.0.0.1",
                                             "-oanon_root=" + LinuxPath(root),
                                             "-oemail_password_file=" + LinuxPath(work / "password"),
                                             "-osecure_chroot_dir=" + LinuxPath(work / "empty"),
                                             "-oxferlog_enable=YES",
                                             "-oxferlog_std_format=NO",
                                             "-olog_ftp_protocol=YES",
                                             "-ovsftpd_log_file=" + LinuxPath(work / "vsftpd.log")};
    // The caller's options come last, after the sample and all of the test's own settings.
    vsftpd.insert(vsftpd.end(), options.begin(), options.end());
    if (!StartLinuxProgram(vsftpd, false, work / "vsftpd.out", ftp) || !AwaitListening(ftp, ftpPort)) {
        error = "vsftpd did not start: " + FirstLine(ReadText(work / "vsftpd.out"));
        return false;
    }
    return true;
}

void DebianScoreServers::Stop() {
    // Both children are stopped even when only one started; clearing the paths after removal makes
    // a second Stop remove nothing.
    StopChild(ftp, true);
    StopChild(http, true);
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
        // A line cut short, without its closing quote, is skipped rather than half read.
        if (start == std::string::npos || line.back() != '"') continue;
        commands += CommandLine(line.substr(start + 4, line.size() - start - 5)) + "\n";
    }
    return commands;
}

bool LatencyProxy::Start(int32_t delayMs, const std::vector<int32_t>& serverPorts, std::string& error) {
    std::vector<std::string> arguments = {kPython, QUOREL_LATENCY_PROXY_SCRIPT, std::to_string(delayMs)};
    for (const int32_t port : serverPorts) arguments.push_back(std::to_string(port));
    // When the start fails, the parsed text is empty, so word stays empty and the check below
    // fails.
    std::istringstream ready(StartLinuxProgram(arguments, true, {}, process) ? ReadyLine(process) : "");
    std::string word;
    ready >> word;
    // The numbers after "ready" are the proxy ports, in the order of serverPorts; "ready 5001
    // 5002" gives ports {5001, 5002}.
    for (int32_t port = 0; ready >> port;) ports.push_back(port);
    // Too few or too many ports counts as failure, and Stop clears those already read.
    if (word != "ready" || ports.size() != serverPorts.size()) {
        Stop();
        error = "the latency proxy did not start";
        return false;
    }
    return true;
}

void LatencyProxy::Stop() {
    StopChild(process, false);
    ports.clear();
}

std::vector<std::string> FtpReplies(int32_t port, const std::string& user, const std::string& password,
                                    const std::vector<std::string>& commands) {
    TestSocket socket = ConnectLoopback(port);
    std::string pending;
    std::string greeting;
    std::vector<std::string> replies;
    // The login needs the greeting, then 331 to USER and 230 to PASS; anything else skips every
    // command and returns an empty list.
    if (socket != kNoSocket && ReadReply(socket, pending, greeting) &&
        Ask(socket, pending, "USER " + user).starts_with("331") &&
        Ask(socket, pending, "PASS " + password).starts_with("230")) {
        // One reply for each command, in order, empty where a reply failed; the answer to QUIT is
        // not looked at.
        for (const std::string& command : commands) replies.push_back(Ask(socket, pending, command));
        Ask(socket, pending, "QUIT");
    }
    CloseTestSocket(socket);
    return replies;
}

// Listens with a queue of 8 but never accepts or reads, so connections wait there unanswered.
SilentServer::SilentServer() { listener = LoopbackListener(port, 8); }

SilentServer::~SilentServer() { CloseTestSocket(listener); }

// With no room in the queue, the kernel drops every further handshake.
FullServer::FullServer() {
    listener = LoopbackListener(port, 0);
    if (listener == kNoSocket) return;
    // Three connections started without waiting fill the zero-length queue, so one the test makes
    // later is never completed.
    for (int i = 0; i < 3; ++i) waiting.push_back(ConnectWithoutWaiting(port));
}

FullServer::~FullServer() {
    for (TestSocket& socket : waiting) CloseTestSocket(socket);
    CloseTestSocket(listener);
}

int32_t UnusedLoopbackPort() {
    int32_t port = 0;
    // The listener is given a free port and closed at once, so the returned port had a listener a
    // moment ago and now has none.
    TestSocket socket = LoopbackListener(port, -1);
    CloseTestSocket(socket);
    return port;
}
