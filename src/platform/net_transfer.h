// HTTP download into a file and FTP upload of a file, for the score
// exchange. Plain strings and numbers only; the client library stays inside.
// Both calls block until the transfer has ended, so every step is bounded in
// time: a dead or silent server costs the player seconds, never the game.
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
    std::string enterDirectory;
    bool passive = false;  // active mode (the server connects back) unless set
};

// False where no transfer can ever be made: a page in a browser speaks no
// FTP, and may not reach another host over plain HTTP either.
bool TransfersPossible();

// Downloads an http:// URL (redirects only to http://) into the file at path.
// Only a complete body with a success status replaces the file; anything
// else leaves the file as it was and returns false.
bool DownloadUrlToFile(const std::string& url, const std::string& path, const DownloadOptions& options);

// Uploads the file at path to an ftp:// URL, as binary (TYPE I). Returns true
// only when the server has confirmed the stored file.
bool UploadFileToUrl(const std::string& path, const std::string& url, const UploadOptions& options);
