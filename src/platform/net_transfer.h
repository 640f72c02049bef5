// HTTP download into a file and FTP upload of a file, for the score
// exchange. Plain strings and numbers only; the client library stays inside.
// A transfer runs on a thread of its own, so the game keeps drawing and
// answering while it lasts: the game starts one, asks once a pass how it
// stands, and may break it off at any moment. The thread shares nothing
// with the game but the job it was given and the outcome it hands back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TransferLimits {
    int32_t connectSeconds = 5;  // to reach the server and hear its first answer
    int32_t stallSeconds = 5;    // with no byte moving, or waiting for one reply
    int32_t totalSeconds = 30;   // for the whole transfer
};

struct DownloadOptions {
    TransferLimits limits;
    int64_t maxBytes = 0;  // a longer body fails the download
};

// Who logs in to an FTP server, and how.
struct FtpAccount {
    TransferLimits limits;
    std::string user;      // empty: anonymous login
    std::string password;  // handed to the server only, never printed or logged
    bool passive = false;  // active mode (the server connects back) unless set
    // Entered first; a refusal is ignored and what follows happens in
    // whatever directory the login left.
    std::string directory;
};

struct UploadOptions {
    FtpAccount account;
    std::string name;  // the file's name on the server
    // When set, the file goes up under this name first and is renamed over
    // `name` only once it is whole, so no reader ever gets half a file. Where
    // the server refuses the rename, the temporary file is deleted again and
    // `name` stored directly.
    std::string temporaryName;
};

// FTP commands sent one after the other in one session, without a file.
struct CommandOptions {
    FtpAccount account;
    // The first one the server refuses ends the session as Refused; a
    // command written with a leading '*' may be refused without that, except
    // the last, whose refusal is always reported.
    std::vector<std::string> commands;
};

enum class TransferStatus : int32_t {
    Idle,         // none started, or the last one's end has been collected
    Running,
    Succeeded,
    Failed,
    // The server answered and said no: an FTP command or a stored file it
    // refused, a file it does not have (HTTP 404).
    Refused,
    Unavailable,  // this build or this machine cannot make transfers at all
};

// False where no transfer can ever be made: a page in a browser speaks no
// FTP, and may not reach another host over plain HTTP either.
bool TransfersPossible();

// Starts a download of an http:// URL into the file at path. Only a 200
// answer with a complete body replaces the file; anything else leaves the
// file as it was. Redirects are followed to the same host only (any port),
// over HTTP. False when a transfer is still running or no thread could be
// started.
bool StartDownload(const std::string& url, const std::string& path, const DownloadOptions& options);
// Starts a look at the file at an http:// URL: no body is kept, only how the
// server answered (Succeeded for 200, Refused for 404, Failed otherwise) and
// its clock (LastServerTimes). Redirects are not followed.
bool StartLook(const std::string& url, const TransferLimits& limits);
// Starts an upload of the file at path to an ftp://host:port server, as
// binary (TYPE I). It succeeds only when the server has confirmed the
// stored file (and its rename, where one is asked for); a refused file or
// rename is Refused.
bool StartUpload(const std::string& path, const std::string& server, const UploadOptions& options);
// Starts an FTP session of commands alone: Succeeded when every command that
// had to be taken was, Refused when the server refused one.
bool StartCommands(const std::string& server, const CommandOptions& options);

// Times read off the server's own clock, in seconds since 1970 (UTC); -1
// where the server did not tell.
struct ServerTimes {
    int64_t file = -1;  // a look: the file's Last-Modified; FTP: the answer to an MDTM
    int64_t now = -1;   // a look: the answer's Date
};
// What the transfer that ended last read of the server's clock.
ServerTimes LastServerTimes();
// How the current transfer stands. The first call after it has ended returns
// how it ended and frees it for the next one; calls after that return Idle.
TransferStatus PollTransfer();
// Breaks the current transfer off, whatever it is waiting for, and returns
// once its thread has ended, well within a second; its outcome is dropped.
// The FTP connection that consecutive sessions to one server share is
// closed too, so this ends every exchange.
void CancelTransfer();
