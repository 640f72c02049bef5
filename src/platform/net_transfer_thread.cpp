// The one transfer thread: started for each transfer, polled by the game
// once a pass, and broken off on request.
#include <algorithm>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/net_transfer.h"
#include "platform/net_transfer_internal.h"

namespace {

using TransferJob = std::function<TransferStatus(TransferBreak&, ServerTimes&)>;

// The control lives from the first transfer of an exchange to its
// cancellation, and so does the FTP connection it watches. The times are
// written by the job before its status, and read only once the status says
// it has ended.
struct TransferThread {
    std::thread thread;
    std::atomic<TransferStatus> status{TransferStatus::Idle};
    std::unique_ptr<TransferBreak> control;
    ServerTimes times;

    // A transfer still running when the program ends is broken off, so the
    // thread never outlives the data it works on.
    ~TransferThread() { CancelTransfer(); }
};

TransferThread current;

bool StartJob(TransferJob job) {
    if (current.thread.joinable()) {
        if (current.status.load() == TransferStatus::Running) return false;
        current.thread.join();
    }
    if (!current.control) current.control = std::make_unique<TransferBreak>();
    current.times = ServerTimes{};
    current.status.store(TransferStatus::Running);
    try {
        current.thread = std::thread([job = std::move(job), control = current.control.get()] {
            current.status.store(job(*control, current.times));
        });
    } catch (const std::system_error&) {
        current.status.store(TransferStatus::Idle);
        return false;
    }
    return true;
}

}  // namespace

curl_socket_t OpenBreakableSocket(TransferBreak& control, int domain, int type, int protocol) {
    const std::lock_guard<std::mutex> held(control.lock);
    if (control.broken.load()) return CURL_SOCKET_BAD;
    const curl_socket_t socket = OpenSystemSocket(domain, type, protocol);
    if (socket != CURL_SOCKET_BAD) control.sockets.push_back(socket);
    return socket;
}

// Closed under the lock, so a break never shuts down a number that has
// meanwhile been given to another file.
void CloseBreakableSocket(TransferBreak& control, curl_socket_t socket) {
    const std::lock_guard<std::mutex> held(control.lock);
    std::erase(control.sockets, socket);
    CloseSystemSocket(socket);
}

void BreakTransfer(TransferBreak& control) {
    const std::lock_guard<std::mutex> held(control.lock);
    control.broken.store(true);
    for (const curl_socket_t socket : control.sockets) ShutDownSystemSocket(socket);
}

bool TransfersPossible() { return true; }

bool StartDownload(const std::string& url, const std::string& path, const DownloadOptions& options) {
    return StartJob([=](TransferBreak& control, ServerTimes&) { return DownloadBlocking(url, path, options, control); });
}

bool StartLook(const std::string& url, const TransferLimits& limits) {
    return StartJob(
        [=](TransferBreak& control, ServerTimes& times) { return LookBlocking(url, limits, control, times); });
}

bool StartUpload(const std::string& path, const std::string& server, const UploadOptions& options) {
    return StartJob([=](TransferBreak& control, ServerTimes& times) {
        return UploadBlocking(path, server, options, control, times);
    });
}

bool StartCommands(const std::string& server, const CommandOptions& options) {
    return StartJob([=](TransferBreak& control, ServerTimes& times) {
        return CommandsBlocking(server, options, control, times);
    });
}

TransferStatus PollTransfer() {
    const TransferStatus status = current.status.load();
    if (status == TransferStatus::Running || !current.thread.joinable()) return status;
    current.thread.join();
    current.status.store(TransferStatus::Idle);
    return status;
}

ServerTimes LastServerTimes() { return current.thread.joinable() ? ServerTimes{} : current.times; }

// The kept connection's sockets are shut down first, so closing it waits
// for no answer to a goodbye.
void CancelTransfer() {
    if (!current.control) return;
    BreakTransfer(*current.control);
    if (current.thread.joinable()) current.thread.join();
    CloseKeptConnection();
    current.control.reset();
    current.status.store(TransferStatus::Idle);
}
