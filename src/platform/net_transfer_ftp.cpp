// The FTP sessions of the score exchange through libcurl: a file stored
// (under a temporary name and renamed into place), and commands alone. The
// sessions of one exchange share one connection, logged in once: on a slow
// link every reply counts, and a login costs four.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/net_transfer_curl.h"
#include "platform/net_transfer_curl_library.h"
#include "platform/utc_seconds.h"
#include "platform/utf8_paths.h"

namespace {

constexpr int32_t kMdtmDigits = 14;  // YYYYMMDDHHMMSS

struct CommandsFree {
    void operator()(curl_slist* commands) const { Curl().slist_free_all(commands); }
};
using CommandList = std::unique_ptr<curl_slist, CommandsFree>;

// The kept handles: the connection lives in the multi handle's cache, from
// one session to the next.
struct KeptSession {
    KeptSession() {
        if (curl.handle != nullptr) multi = Curl().multi_init();
    }
    ~KeptSession() {
        if (multi != nullptr) Curl().multi_cleanup(multi);
    }
    KeptSession(const KeptSession&) = delete;
    KeptSession& operator=(const KeptSession&) = delete;

    CurlHandle curl;
    CURLM* multi = nullptr;
};

// Made on the heap and never destroyed by itself: it may be closed from a
// static's destructor at exit.
std::unique_ptr<KeptSession>& Kept() {
    static auto* kept = new std::unique_ptr<KeptSession>;
    return *kept;
}

// The kept handle with every option of the last session cleared (its
// connection stays), or none where the library is missing.
CURL* FreshSessionHandle() {
    std::unique_ptr<KeptSession>& kept = Kept();
    if (!kept) kept = std::make_unique<KeptSession>();
    if (kept->multi == nullptr) return nullptr;
    Curl().easy_reset(kept->curl.handle);
    return kept->curl.handle;
}

CURLcode PerformInSession(CURL* curl, TransferBreak& control) {
    return PerformBreakableIn(Kept()->multi, curl, control);
}

int32_t Digits(std::string_view text) {
    return static_cast<int32_t>(std::ranges::find_if_not(text, [](unsigned char c) { return std::isdigit(c); }) -
                                text.begin());
}

// "213 YYYYMMDDHHMMSS", the answer to an MDTM, in UTC; -1 for anything else.
int64_t MdtmTime(std::string_view line) {
    if (line.substr(0, 4) != "213 " || Digits(line.substr(4)) < kMdtmDigits) return -1;
    const std::string digits(line.substr(4, kMdtmDigits));
    std::tm stamp{};
    stamp.tm_year = std::stoi(digits.substr(0, 4)) - 1900;
    stamp.tm_mon = std::stoi(digits.substr(4, 2)) - 1;
    stamp.tm_mday = std::stoi(digits.substr(6, 2));
    stamp.tm_hour = std::stoi(digits.substr(8, 2));
    stamp.tm_min = std::stoi(digits.substr(10, 2));
    stamp.tm_sec = std::stoi(digits.substr(12, 2));
    return UtcSeconds(stamp);
}

// Every reply the server sends passes here; an MDTM's is kept.
size_t ReadReply(char* data, size_t size, size_t count, void* user) {
    const size_t bytes = size * count;
    const int64_t time = MdtmTime(std::string_view(data, bytes));
    if (time >= 0) static_cast<ServerTimes*>(user)->file = time;
    return bytes;
}

CommandList ListOf(const std::vector<std::string>& commands) {
    CommandList list;
    for (const std::string& command : commands) list.reset(Curl().slist_append(list.release(), command.c_str()));
    return list;
}

// Login, mode and the way paths are sent: a name with a folder in it goes to
// the server as it stands, relative to the folder entered.
void SetSession(CURL* curl, const std::string& url, const FtpAccount& account, TransferBreak& control,
                ServerTimes& times) {
    SetCommon(curl, url, "ftp", account.limits, control);
    Curl().easy_setopt(curl, CURLOPT_FTPPORT, account.passive ? nullptr : "-");
    // The data connection goes to the server we logged in to, whatever
    // address its passive answer names.
    Curl().easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    Curl().easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    if (!account.user.empty()) {
        Curl().easy_setopt(curl, CURLOPT_USERNAME, account.user.c_str());
        Curl().easy_setopt(curl, CURLOPT_PASSWORD, account.password.c_str());
    }
    Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadReply);
    Curl().easy_setopt(curl, CURLOPT_HEADERDATA, &times);
}

// The directory is entered first; a refusal does not stop what follows (the
// leading '*').
std::vector<std::string> Entering(const FtpAccount& account) {
    if (account.directory.empty()) return {};
    return {"*CWD " + account.directory};
}

struct Put {
    std::FILE* file = nullptr;
    curl_off_t size = 0;
    std::string name;
    std::vector<std::string> after;  // once the file is there: its rename
};

CURLcode PutFile(CURL* curl, const std::string& server, const UploadOptions& options, const Put& put,
                 const std::vector<std::string>& before, TransferBreak& control, ServerTimes& times) {
    std::rewind(put.file);
    SetSession(curl, server + "/" + put.name, options.account, control, times);
    Curl().easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(curl, CURLOPT_READDATA, put.file);
    Curl().easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, put.size);
    Curl().easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    const CommandList quote = ListOf(before);
    const CommandList postquote = ListOf(put.after);
    Curl().easy_setopt(curl, CURLOPT_QUOTE, quote.get());
    Curl().easy_setopt(curl, CURLOPT_POSTQUOTE, postquote.get());
    const CURLcode result = PerformInSession(curl, control);
    Curl().easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    Curl().easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    return result;
}

// A refused file or command was answered; anything else (no connection, a
// time-out, a refused login) failed.
TransferStatus StatusOf(CURLcode result) {
    if (result == CURLE_OK) return TransferStatus::Succeeded;
    const bool refused = result == CURLE_QUOTE_ERROR || result == CURLE_UPLOAD_FAILED;
    return refused ? TransferStatus::Refused : TransferStatus::Failed;
}

// Up under the temporary name and renamed over the real one; where the
// server refuses the rename, the temporary file goes and the real name is
// stored directly.
TransferStatus PutInPlace(std::FILE* file, curl_off_t size, const std::string& server, const UploadOptions& options,
                          TransferBreak& control, ServerTimes& times) {
    CURL* curl = FreshSessionHandle();
    if (curl == nullptr) return TransferStatus::Unavailable;
    std::vector<std::string> enter = Entering(options.account);
    if (options.temporaryName.empty()) {
        return StatusOf(PutFile(curl, server, options, {file, size, options.name, {}}, enter, control, times));
    }
    const std::vector<std::string> renamed = {"RNFR " + options.temporaryName, "RNTO " + options.name};
    const CURLcode put =
        PutFile(curl, server, options, {file, size, options.temporaryName, renamed}, enter, control, times);
    if (put != CURLE_QUOTE_ERROR) return StatusOf(put);
    Curl().easy_reset(curl);
    enter.push_back("*DELE " + options.temporaryName);
    return StatusOf(PutFile(curl, server, options, {file, size, options.name, {}}, enter, control, times));
}

// A line break would let a value smuggle a command of its own onto the
// control connection.
bool SafeForCommands(const FtpAccount& account, const std::vector<const std::string*>& texts) {
    for (const std::string* text : texts) {
        if (HasLineBreak(*text)) return false;
    }
    return !HasLineBreak(account.user) && !HasLineBreak(account.password) && !HasLineBreak(account.directory);
}

bool SafeForCommands(const UploadOptions& options) {
    return !options.name.empty() && SafeForCommands(options.account, {&options.name, &options.temporaryName});
}

bool SafeForCommands(const CommandOptions& options) {
    std::vector<const std::string*> texts;
    for (const std::string& command : options.commands) texts.push_back(&command);
    return !options.commands.empty() && SafeForCommands(options.account, texts);
}

// The last command is sent as one that may fail and its answer read
// afterwards: a refusal that curl counted as an error would cost the
// connection, and the next session of the exchange a new login.
TransferStatus SendCommands(CURL* curl, const std::string& server, const CommandOptions& options,
                            TransferBreak& control, ServerTimes& times) {
    SetSession(curl, server + "/", options.account, control, times);
    Curl().easy_setopt(curl, CURLOPT_NOBODY, 1L);
    std::vector<std::string> commands = Entering(options.account);
    commands.insert(commands.end(), options.commands.begin(), options.commands.end() - 1);
    const std::string& last = options.commands.back();
    commands.push_back(last.starts_with('*') ? last : "*" + last);
    const CommandList quote = ListOf(commands);
    Curl().easy_setopt(curl, CURLOPT_QUOTE, quote.get());
    const CURLcode result = PerformInSession(curl, control);
    Curl().easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    long lastReply = 0;
    Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &lastReply);
    constexpr long kFirstRefusal = 400;
    if (result == CURLE_OK && lastReply >= kFirstRefusal) return TransferStatus::Refused;
    return StatusOf(result);
}

}  // namespace

TransferStatus UploadBlocking(const std::string& path, const std::string& server, const UploadOptions& options,
                              TransferBreak& control, ServerTimes& times) {
    if (!SafeForCommands(options)) return TransferStatus::Failed;
    std::error_code failure;
    const uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), failure);
    if (failure) return TransferStatus::Failed;
    std::unique_ptr<std::FILE, FileCloser> file(OpenFile(path, "rb"));
    if (!file) return TransferStatus::Failed;
    return PutInPlace(file.get(), static_cast<curl_off_t>(size), server, options, control, times);
}

TransferStatus CommandsBlocking(const std::string& server, const CommandOptions& options, TransferBreak& control,
                                ServerTimes& times) {
    if (!SafeForCommands(options)) return TransferStatus::Failed;
    CURL* curl = FreshSessionHandle();
    if (curl == nullptr) return TransferStatus::Unavailable;
    return SendCommands(curl, server, options, control, times);
}

void CloseKeptConnection() { Kept().reset(); }
