// The score exchange's transfers through libcurl, which is loaded when the
// first transfer starts (net_transfer_curl_library.cpp): what every transfer
// shares, and the HTTP downloads and looks (the FTP sessions are in
// net_transfer_ftp.cpp). Nothing of the client is ever printed: verbose
// output stays off and no error text is kept, so the FTP password can show
// up nowhere.
#include "platform/net_transfer_curl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/net_transfer_curl_library.h"
#include "platform/utf8_paths.h"

namespace {

// How often a transfer looks whether it has been broken off while it waits.
constexpr int kBreakCheckMs = 100;
constexpr int kMaxRedirects = 5;
constexpr long kHttpOk = 200;
constexpr long kHttpNotFound = 404;

struct UrlFree {
    void operator()(CURLU* url) const { Curl().url_cleanup(url); }
};

// Only the body of a 200 answer goes into the file; the bodies of redirects
// are counted against the cap and dropped.
struct DownloadSink {
    CURL* handle = nullptr;
    std::FILE* file = nullptr;
    int64_t received = 0;
    int64_t maxBytes = 0;
};

// A time-out of 0 would mean none at all.
long AtLeastOneSecond(int32_t seconds) { return seconds < 1 ? 1L : static_cast<long>(seconds); }

curl_socket_t OpenSocket(void* control, curlsocktype, curl_sockaddr* address) {
    return OpenBreakableSocket(*static_cast<TransferBreak*>(control), address->family, address->socktype,
                               address->protocol);
}

int CloseSocket(void* control, curl_socket_t socket) {
    CloseBreakableSocket(*static_cast<TransferBreak*>(control), socket);
    return 0;
}

int CheckBreak(void* control, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<TransferBreak*>(control)->broken.load() ? 1 : 0;
}

// Departure: network-timeouts. Every network step has a time-out.
// Connecting, every single reply (an FTP greeting included), the server
// connecting back in active mode, a stalled body and the whole transfer all
// have their limit.
void SetLimits(CURL* curl, const TransferLimits& limits) {
    const long stall = AtLeastOneSecond(limits.stallSeconds);
    Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, AtLeastOneSecond(limits.connectSeconds));
    Curl().easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, stall);
    Curl().easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, stall * 1000L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall);
    Curl().easy_setopt(curl, CURLOPT_TIMEOUT, AtLeastOneSecond(limits.totalSeconds));
}

// Every socket goes through the break list, and a name lookup still running
// when the transfer is broken off is left behind rather than waited for.
void SetBreakable(CURL* curl, TransferBreak& control) {
    Curl().easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    Curl().easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &control);
    Curl().easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
    Curl().easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &control);
    Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckBreak);
    Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, &control);
    Curl().easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
}

}  // namespace

CurlHandle::CurlHandle() {
    if (!LoadCurlLibrary()) return;
    ready = Curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (ready) handle = Curl().easy_init();
}

CurlHandle::~CurlHandle() {
    if (handle != nullptr) Curl().easy_cleanup(handle);
    if (ready) Curl().global_cleanup();
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// No proxy comes in through the environment: the score server is reached as
// the player named it.
void SetCommon(CURL* curl, const std::string& url, const char* protocols, const TransferLimits& limits,
               TransferBreak& control) {
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    // Departure: no-proxy-pinned-peer. No proxy from the environment.
    Curl().easy_setopt(curl, CURLOPT_PROXY, "");
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    Curl().easy_setopt(curl, CURLOPT_USERAGENT, "Quorel");
    SetLimits(curl, limits);
    SetBreakable(curl, control);
}

// Runs the transfer in steps of at most kBreakCheckMs, so a break is seen
// within that time whatever the library waits for; the sockets shut down by
// the break end any wait deeper inside it.
CURLcode PerformBreakable(CURL* curl, TransferBreak& control) {
    CURLM* multi = Curl().multi_init();
    if (multi == nullptr) return CURLE_OUT_OF_MEMORY;
    const CURLcode result = PerformBreakableIn(multi, curl, control);
    Curl().multi_cleanup(multi);
    return result;
}

CURLcode PerformBreakableIn(CURLM* multi, CURL* curl, TransferBreak& control) {
    Curl().multi_add_handle(multi, curl);
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (running > 0 && !control.broken.load()) {
        if (Curl().multi_perform(multi, &running) != CURLM_OK) break;
        if (running > 0) Curl().multi_poll(multi, nullptr, 0, kBreakCheckMs, nullptr);
    }
    int left = 0;
    while (const CURLMsg* message = Curl().multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    Curl().multi_remove_handle(multi, curl);
    return control.broken.load() ? CURLE_ABORTED_BY_CALLBACK : result;
}

namespace {

size_t WriteToSink(char* data, size_t size, size_t count, void* user) {
    DownloadSink& sink = *static_cast<DownloadSink*>(user);
    const size_t bytes = size * count;
    if (static_cast<int64_t>(bytes) > sink.maxBytes - sink.received) return 0;  // aborts the transfer
    sink.received += static_cast<int64_t>(bytes);
    long status = 0;
    Curl().easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status != kHttpOk) return bytes;
    return std::fwrite(data, 1, bytes, sink.file);
}

// The host of an http:// address, in lower case, or nothing for any other
// kind of address.
std::optional<std::string> HttpHost(const std::string& url) {
    const std::unique_ptr<CURLU, UrlFree> parsed(Curl().url());
    char* scheme = nullptr;
    char* host = nullptr;
    if (!parsed || Curl().url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        Curl().url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        Curl().url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        Curl().free(scheme);
        return std::nullopt;
    }
    std::string name(host);
    const bool http = std::string(scheme) == "http";
    Curl().free(scheme);
    Curl().free(host);
    if (!http) return std::nullopt;
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// A redirect may move the file to another port or path of the same server,
// never to another host: the score server is the one the player named.
bool SameHttpHost(const std::string& from, const std::string& to) {
    const std::optional<std::string> fromHost = HttpHost(from);
    return fromHost && fromHost == HttpHost(to);
}

// One answer; its status is handed back.
CURLcode FetchOnce(CURL* curl, const std::string& url, DownloadSink& sink, const DownloadOptions& options,
                   TransferBreak& control, long& status) {
    SetCommon(curl, url, "http", options.limits, control);
    Curl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    Curl().easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToSink);
    Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = PerformBreakable(curl, control);
    status = 0;
    Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return result;
}

// Only a 200 answer carries the file: a redirect is followed while it stays
// on the same host, and every other answer (a 204, a 3xx without a place to
// go, an error) fails the download.
TransferStatus FetchInto(const std::string& url, std::FILE* file, const DownloadOptions& options,
                         TransferBreak& control) {
    CurlHandle curl;
    if (curl.handle == nullptr) return TransferStatus::Unavailable;
    DownloadSink sink{curl.handle, file, 0, options.maxBytes};
    std::string address = url;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        long status = 0;
        if (FetchOnce(curl.handle, address, sink, options, control, status) != CURLE_OK) break;
        if (status == kHttpOk) return TransferStatus::Succeeded;
        char* next = nullptr;
        Curl().easy_getinfo(curl.handle, CURLINFO_REDIRECT_URL, &next);
        if (status < 300 || status > 399 || next == nullptr || !SameHttpHost(address, next)) break;
        address = next;
    }
    return TransferStatus::Failed;
}

// A look asks for the head alone; the server's Date comes with its header.
size_t ReadDate(char* data, size_t size, size_t count, void* user) {
    const size_t bytes = size * count;
    constexpr std::string_view kDate = "date:";
    std::string line(data, bytes);
    if (line.size() > kDate.size() &&
        std::equal(kDate.begin(), kDate.end(), line.begin(),
                   [](char want, char got) { return want == std::tolower(static_cast<unsigned char>(got)); })) {
        const time_t date = Curl().getdate(line.substr(kDate.size()).c_str(), nullptr);
        if (date >= 0) static_cast<ServerTimes*>(user)->now = date;
    }
    return bytes;
}

TransferStatus LookStatus(CURLcode result, long status) {
    if (result != CURLE_OK) return TransferStatus::Failed;
    if (status == kHttpOk) return TransferStatus::Succeeded;
    return status == kHttpNotFound ? TransferStatus::Refused : TransferStatus::Failed;
}

}  // namespace

// The body goes to a file beside the target first, so a failed or cut-off
// download never leaves half a file behind nor destroys the one there.
TransferStatus DownloadBlocking(const std::string& url, const std::string& path, const DownloadOptions& options,
                                TransferBreak& control) {
    // Departure: download-to-part-file. A download replaces Quorel.hex only once whole.
    const std::string partial = path + ".part";
    std::unique_ptr<std::FILE, FileCloser> file(OpenFile(partial, "wb"));
    if (!file) return TransferStatus::Failed;
    TransferStatus status = FetchInto(url, file.get(), options, control);
    if (std::fclose(file.release()) != 0 && status == TransferStatus::Succeeded) status = TransferStatus::Failed;
    if (status == TransferStatus::Succeeded && !RenameOver(partial, path)) status = TransferStatus::Failed;
    std::error_code failure;
    if (status != TransferStatus::Succeeded) std::filesystem::remove(PathFromUtf8(partial), failure);
    return status;
}

// The file's time and the server's clock come from one answer, so they are
// read off one clock.
TransferStatus LookBlocking(const std::string& url, const TransferLimits& limits, TransferBreak& control,
                            ServerTimes& times) {
    CurlHandle curl;
    if (curl.handle == nullptr) return TransferStatus::Unavailable;
    SetCommon(curl.handle, url, "http", limits, control);
    Curl().easy_setopt(curl.handle, CURLOPT_NOBODY, 1L);
    Curl().easy_setopt(curl.handle, CURLOPT_FOLLOWLOCATION, 0L);
    Curl().easy_setopt(curl.handle, CURLOPT_FILETIME, 1L);
    Curl().easy_setopt(curl.handle, CURLOPT_HEADERFUNCTION, ReadDate);
    Curl().easy_setopt(curl.handle, CURLOPT_HEADERDATA, &times);
    const CURLcode result = PerformBreakable(curl.handle, control);
    long status = 0;
    Curl().easy_getinfo(curl.handle, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t fileTime = -1;
    if (Curl().easy_getinfo(curl.handle, CURLINFO_FILETIME_T, &fileTime) == CURLE_OK) times.file = fileTime;
    return LookStatus(result, status);
}
