// What the transfer thread and the client library share inside the
// platform: the blocking transfers, and the means to break one off from the
// game's thread.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net_transfer.h"

// Every socket a transfer opens is listed here, so that breaking it off can
// shut them all down: whatever the library is waiting on then ends at once.
// A socket is kept as the library's own type: a number on Linux, a handle
// as wide as a pointer on Windows.
struct TransferBreak {
    std::mutex lock;
    std::vector<curl_socket_t> sockets;
    std::atomic<bool> broken{false};
};

// A new socket for the transfer, or CURL_SOCKET_BAD once it has been broken
// off (so no socket can slip past the break).
curl_socket_t OpenBreakableSocket(TransferBreak& control, int domain, int type, int protocol);
void CloseBreakableSocket(TransferBreak& control, curl_socket_t socket);
void BreakTransfer(TransferBreak& control);

// The system's sockets (net_transfer_sockets_*.cpp). A new one is never
// inherited by a program started meanwhile; shutting one down ends every
// wait on it at once, in any thread.
curl_socket_t OpenSystemSocket(int domain, int type, int protocol);
void ShutDownSystemSocket(curl_socket_t socket);
void CloseSystemSocket(curl_socket_t socket);

// The transfers themselves, run on the transfer thread; each returns how it
// ended, notes what it read of the server's clock, and gives up soon after
// BreakTransfer. One control serves every transfer of an exchange, as the
// FTP connection they share holds sockets opened under an earlier one.
TransferStatus DownloadBlocking(const std::string& url, const std::string& path, const DownloadOptions& options,
                                TransferBreak& control);
TransferStatus LookBlocking(const std::string& url, const TransferLimits& limits, TransferBreak& control,
                            ServerTimes& times);
TransferStatus UploadBlocking(const std::string& path, const std::string& server, const UploadOptions& options,
                              TransferBreak& control, ServerTimes& times);
TransferStatus CommandsBlocking(const std::string& server, const CommandOptions& options, TransferBreak& control,
                                ServerTimes& times);
// Closes the FTP connection kept between sessions; its sockets must have
// been broken off first, so that no goodbye is waited for.
void CloseKeptConnection();
