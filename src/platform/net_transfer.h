// HTTP download into a file and FTP upload of a file, for the score
// exchange. Plain strings and numbers only; the client library stays inside.
// A transfer runs on a thread of its own, so the game keeps drawing and
// answering while it lasts: the game starts one, asks once a pass how it
// stands, and may break it off at any moment. The thread shares nothing
// with the game but the job it was given and the outcome it hands back.
#pragma once

#include <cstdint>
#include <string>

struct TransferLimits {
    int32_t connectSeconds = 5;  // to reach the server and hear its first answer
    int32_t stallSeconds = 5;    // with no byte moving, or waiting for one reply
    int32_t totalSeconds = 30;   // for the whole transfer
};

struct DownloadOptions {
    TransferLimits limits;
    int64_t maxBytes = 0;  // a longer body fails the download
};

struct UploadOptions {
    TransferLimits limits;
    std::string user;      // empty: anonymous login
    std::string password;  // handed to the server only, never printed or logged
    // Entered before the put; a refusal is ignored and the put goes into
    // whatever directory the login left.
    std::string directory;
    std::string name;  // the file's name on the server
    // When set, the file goes up under this name first and is renamed over
    // `name` only once it is whole, so no reader ever gets half a file. Where
    // the server refuses the rename, the temporary file is deleted again and
    // `name` stored directly.
    std::string temporaryName;
    bool passive = false;  // active mode (the server connects back) unless set
};

enum class TransferStatus : int32_t {
    Idle,         // none started, or the last one's end has been collected
    Running,
    Succeeded,
    Failed,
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
// Starts an upload of the file at path to an ftp://host:port server, as
// binary (TYPE I). It succeeds only when the server has confirmed the
// stored file (and its rename, where one is asked for).
bool StartUpload(const std::string& path, const std::string& server, const UploadOptions& options);
// How the current transfer stands. The first call after it has ended returns
// how it ended and frees it for the next one; calls after that return Idle.
TransferStatus PollTransfer();
// Breaks the current transfer off, whatever it is waiting for, and returns
// once its thread has ended, well within a second; its outcome is dropped.
// Does nothing when no transfer runs.
void CancelTransfer();
