// The score exchange's transfers through libcurl. Nothing of the client is
// ever printed: verbose output stays off and no error text is kept, so the
// FTP password can show up nowhere.
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/net_transfer.h"

namespace {

// One easy handle with the library set up around it; the set-up is counted,
// so nothing of it lingers between exchanges.
struct CurlHandle {
    CurlHandle() {
        ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (ready) handle = curl_easy_init();
    }
    ~CurlHandle() {
        if (handle != nullptr) curl_easy_cleanup(handle);
        if (ready) curl_global_cleanup();
    }
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    CURL* handle = nullptr;
    bool ready = false;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct DownloadSink {
    std::FILE* file = nullptr;
    int64_t written = 0;
    int64_t maxBytes = 0;
};

// A time-out of 0 would mean none at all.
long AtLeastOneSecond(int32_t seconds) { return seconds < 1 ? 1L : static_cast<long>(seconds); }

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Connecting, every single reply (an FTP greeting included), the server
// connecting back in active mode, a stalled body and the whole transfer all
// have their limit.
void SetLimits(CURL* curl, const TransferLimits& limits) {
    const long stall = AtLeastOneSecond(limits.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, AtLeastOneSecond(limits.connectSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, stall);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, stall * 1000L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, AtLeastOneSecond(limits.totalSeconds));
}

// The game reads no environment variables, so no proxy comes in through them.
void SetCommon(CURL* curl, const std::string& url, const char* protocols, const TransferLimits& limits) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quorel");
    SetLimits(curl, limits);
}

size_t WriteToSink(char* data, size_t size, size_t count, void* user) {
    DownloadSink& sink = *static_cast<DownloadSink*>(user);
    const size_t bytes = size * count;
    if (static_cast<int64_t>(bytes) > sink.maxBytes - sink.written) return 0;  // aborts the transfer
    sink.written += static_cast<int64_t>(bytes);
    return std::fwrite(data, 1, bytes, sink.file);
}

bool FetchInto(const std::string& url, std::FILE* file, const DownloadOptions& options) {
    CurlHandle curl;
    if (curl.handle == nullptr) return false;
    DownloadSink sink{file, 0, options.maxBytes};
    SetCommon(curl.handle, url, "http", options.limits);
    curl_easy_setopt(curl.handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.handle, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl.handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl.handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(curl.handle, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(curl.handle, CURLOPT_WRITEDATA, &sink);
    return curl_easy_perform(curl.handle) == CURLE_OK;
}

bool PutFile(std::FILE* file, curl_off_t size, const std::string& url, const UploadOptions& options) {
    CurlHandle curl;
    if (curl.handle == nullptr) return false;
    SetCommon(curl.handle, url, "ftp", options.limits);
    curl_easy_setopt(curl.handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.handle, CURLOPT_READDATA, file);
    curl_easy_setopt(curl.handle, CURLOPT_INFILESIZE_LARGE, size);
    curl_easy_setopt(curl.handle, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl.handle, CURLOPT_FTPPORT, options.passive ? nullptr : "-");
    if (!options.user.empty()) {
        curl_easy_setopt(curl.handle, CURLOPT_USERNAME, options.user.c_str());
        curl_easy_setopt(curl.handle, CURLOPT_PASSWORD, options.password.c_str());
    }
    // A leading '*' lets the put go ahead when the server refuses the CWD.
    const std::string enter = "*CWD " + options.enterDirectory;
    curl_slist* commands = options.enterDirectory.empty() ? nullptr : curl_slist_append(nullptr, enter.c_str());
    curl_easy_setopt(curl.handle, CURLOPT_QUOTE, commands);
    const bool stored = curl_easy_perform(curl.handle) == CURLE_OK;
    curl_slist_free_all(commands);
    return stored;
}

}  // namespace

bool TransfersPossible() { return true; }

// The body goes to a file beside the target first, so a failed or cut-off
// download never leaves half a file behind nor destroys the one there.
bool DownloadUrlToFile(const std::string& url, const std::string& path, const DownloadOptions& options) {
    const std::string partial = path + ".part";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(partial.c_str(), "wb"));
    if (!file) return false;
    bool complete = FetchInto(url, file.get(), options);
    complete = std::fclose(file.release()) == 0 && complete;
    std::error_code failure;
    if (complete) std::filesystem::rename(partial, path, failure);
    complete = complete && !failure;
    if (!complete) std::filesystem::remove(partial, failure);
    return complete;
}

bool UploadFileToUrl(const std::string& path, const std::string& url, const UploadOptions& options) {
    // A line break would let a value smuggle a command of its own onto the
    // control connection.
    if (HasLineBreak(options.user) || HasLineBreak(options.password) || HasLineBreak(options.enterDirectory)) {
        return false;
    }
    std::error_code failure;
    const uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    return file && PutFile(file.get(), static_cast<curl_off_t>(size), url, options);
}
