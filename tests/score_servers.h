// Real servers on loopback ports for the online exchange tests: an HTTP and
// an FTP server serving one directory (tests/score_servers.py, run with
// Debian's /usr/bin/python3), a port that accepts and never answers, and a
// port nothing listens on.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

class ScoreServers {
public:
    ScoreServers() = default;
    ~ScoreServers() { Stop(); }
    ScoreServers(const ScoreServers&) = delete;
    ScoreServers& operator=(const ScoreServers&) = delete;

    // Starts both servers on root and waits until they listen. The FTP
    // account is user with password; the FTP commands received go to
    // commandLog, one a line (arguments only of CWD, TYPE and STOR). False,
    // with the reason, on failure.
    bool Start(const std::filesystem::path& root, const std::filesystem::path& commandLog, const std::string& user,
               const std::string& password, std::string& error);
    // Stops both and waits for their process; safe to call twice. They stop
    // on their own, too, if the test process ends without calling this.
    void Stop();

    int32_t httpPort = 0;
    int32_t ftpPort = 0;

private:
    bool Spawn(const std::filesystem::path& root, const std::filesystem::path& commandLog);
    bool AwaitReady(std::string& error);

    pid_t child = -1;
    int toChild = -1;
    int fromChild = -1;
};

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
    int listener = -1;
};

// A loopback port that nothing listens on.
int32_t UnusedLoopbackPort();
