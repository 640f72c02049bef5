// What the transfer thread and the client library share inside the
// platform: the blocking transfers, and the means to break one off from the
// game's thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net_transfer.h"

// Every socket a transfer opens is listed here, so that breaking it off can
// shut them all down: whatever the library is waiting on then ends at once.
struct TransferBreak {
    std::mutex lock;
    std::vector<int> sockets;
    std::atomic<bool> broken{false};
};

// A new socket for the transfer, or -1 once it has been broken off (so no
// socket can slip past the break).
int OpenBreakableSocket(TransferBreak& control, int domain, int type, int protocol);
void CloseBreakableSocket(TransferBreak& control, int socket);
void BreakTransfer(TransferBreak& control);

// The transfers themselves, run on the transfer thread; each returns how it
// ended and gives up soon after BreakTransfer.
TransferStatus DownloadBlocking(const std::string& url, const std::string& path, const DownloadOptions& options,
                                TransferBreak& control);
TransferStatus UploadBlocking(const std::string& path, const std::string& server, const UploadOptions& options,
                              TransferBreak& control);
