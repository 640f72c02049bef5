// Real servers on loopback ports for the online exchange tests, serving one
// directory so that an upload becomes the next download:
// - ScoreServers: HTTP and FTP servers of our own (tests/score_servers.py,
//   run with Debian's /usr/bin/python3), which can also misbehave on
//   purpose as a hostile or broken server would;
// - DebianScoreServers: vsftpd and lighttpd, the servers a club would run,
//   started as ordinary processes with the sample configuration in server/;
// - LatencyProxy: a slow link in front of either (tests/latency_proxy.py);
// - FtpReplies: a bare FTP client that sends commands and keeps the replies;
// - a port that accepts and never answers, one whose queue is full so that
//   connecting never completes, and one that nothing listens on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_system.h"

// How tests/score_servers.py misbehaves (its modes are listed there).
struct ServerBehaviour {
    std::string http = "normal";
    std::string ftp = "normal";
    // The file that "another player" puts in place of the score file.
    std::filesystem::path otherFile;
};

class ScoreServers {
public:
    ScoreServers() = default;
    ~ScoreServers() { Stop(); }
    ScoreServers(const ScoreServers&) = delete;
    ScoreServers& operator=(const ScoreServers&) = delete;

    // Starts the servers on root and waits until they listen. The FTP
    // account is user with password. False, with the reason, on failure.
    bool Start(const std::filesystem::path& root, const std::filesystem::path& workFolder, const std::string& user,
               const std::string& password, std::string& error, const ServerBehaviour& behaviour = {});
    // Stops them and waits for their process; safe to call twice.
    void Stop();
    // The FTP commands received, one a line ("STOR Quorel.hex", "PASV"), with
    // the argument kept only for CWD, TYPE, STOR, RNFR, RNTO, DELE, MKD, RMD
    // and MDTM.
    std::string FtpCommands() const;
    // The same, each line led by the number of its connection ("3:MKD ...").
    std::string FtpCommandsByConnection() const;

    int32_t httpPort = 0;       // answers as the behaviour says
    int32_t plainHttpPort = 0;  // always answers plainly
    int32_t ftpPort = 0;

private:
    bool AwaitReady(std::string& error);

    ChildProcess process;
    std::filesystem::path commandLog;
};

class DebianScoreServers {
public:
    DebianScoreServers() = default;
    ~DebianScoreServers() { Stop(); }
    DebianScoreServers(const DebianScoreServers&) = delete;
    DebianScoreServers& operator=(const DebianScoreServers&) = delete;

    // Makes a served folder of its own (root, with root/Private/Game_Scores
    // writable by the FTP account), starts vsftpd and lighttpd on it with
    // the sample configuration and the club password, and waits until both
    // listen. False, with the reason, where either cannot start (they need
    // root, for vsftpd's chroot, and their Debian packages). Options
    // ("-oname=value") override the sample's for vsftpd.
    bool Start(const std::string& password, std::string& error, const std::vector<std::string>& ftpOptions = {});
    // Stops both, waits for them and removes the served folder.
    void Stop();
    std::string FtpCommands() const;

    std::filesystem::path root;
    int32_t httpPort = 0;
    int32_t ftpPort = 0;
    // The account name the sample configuration takes with the password.
    static constexpr const char* kUser = "anonymous";

private:
    bool Prepare(const std::string& password, std::string& error);
    bool StartFtp(const std::vector<std::string>& options, std::string& error);

    std::filesystem::path work;  // configuration, password file and logs
    ChildProcess ftp;
    ChildProcess http;
};

// Loopback ports that each pass to a server port, holding everything the
// server sends for delayMs first.
class LatencyProxy {
public:
    LatencyProxy() = default;
    ~LatencyProxy() { Stop(); }
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    // False, with the reason, when the proxies did not start.
    bool Start(int32_t delayMs, const std::vector<int32_t>& serverPorts, std::string& error);
    void Stop();

    std::vector<int32_t> ports;  // one for each server port, in order

private:
    ChildProcess process;
};

// Logs in to the FTP server at the loopback port and sends each command,
// keeping each final reply ("257 ..."); an empty list when the login failed.
std::vector<std::string> FtpReplies(int32_t port, const std::string& user, const std::string& password,
                                    const std::vector<std::string>& commands);

// A loopback port whose connections are taken (the kernel completes them)
// but never read from or answered.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int32_t port = 0;

private:
    TestSocket listener = kNoSocket;
};

// A loopback port that listens but whose queue of waiting connections is
// full, so a new connection is never completed.
class FullServer {
public:
    FullServer();
    ~FullServer();
    FullServer(const FullServer&) = delete;
    FullServer& operator=(const FullServer&) = delete;

    int32_t port = 0;

private:
    TestSocket listener = kNoSocket;
    std::vector<TestSocket> waiting;
};

// A loopback port that nothing listens on.
int32_t UnusedLoopbackPort();
