/*
 * Reads the score server settings text line by line into a ServerSettings that starts from its
 * defaults. ParseServerSettings splits the text at LF, CR or CR LF and hands each line to
 * ApplyLine. ApplyLine skips blanks and comments, splits at the first '=', and passes the trimmed
 * key and value to ApplySetting. ApplySetting looks the key up in kNumberKeys first, then checks
 * host, mode, user and password. A SettingsReader carries the settings, the current line number
 * and the optional problem list through every step, so each rejection is recorded with its line.
 * ReadServerSettings adds a bounded file read and prints each problem to stderr.
 */
#include "scores/server_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/utf8_paths.h"
#include "scores/file_bytes.h"

namespace {

// The read is bounded, so a huge file is rejected whole rather than parsed, and it is reported the
// same way as an unreadable one.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
// 253 is the longest host name in DNS text form; IsPlainHost rejects anything longer.
constexpr size_t kMaxHostLength = 253;
constexpr int32_t kMaxPort = 65535;
constexpr int32_t kMaxTimeoutSeconds = 60;
constexpr int32_t kMaxExchangeSeconds = 300;
// The UTF-8 byte-order mark is dropped only at the very start of the text, never inside it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What the reader is working through: the settings so far, where it is and
// what it found wrong.
struct SettingsReader {
    ServerSettings settings;
    int32_t lineNumber = 0;
    std::vector<std::string>* problems = nullptr;
};

void Complain(SettingsReader& reader, std::string_view key, std::string_view what) {
    if (reader.problems == nullptr) return;
    std::string text = "line " + std::to_string(reader.lineNumber) + ": ";
    if (!key.empty()) text.append(key).append(" ");
    reader.problems->push_back(text.append(what));
}

std::string_view Trimmed(std::string_view text) {
    // Only spaces and tabs count as spacing, and an all-blank text yields an empty view.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int32_t> NumberIn(std::string_view text, int32_t lowest, int32_t highest) {
    int32_t value = 0;
    // from_chars takes an optional leading '-' but no '+'. The end test rejects trailing text such
    // as "80x", and a value beyond int32_t fails as out of range. A port of 0 fails the lower
    // bound of 1.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

bool AllOf(std::string_view text, std::string_view allowed) {
    return std::all_of(text.begin(), text.end(), [&](char c) {
        // Only ASCII letters and digits plus the given punctuation pass, so '@', '/' and spaces
        // are always refused.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               allowed.find(c) != std::string_view::npos;
    });
}

// A host name, an IPv4 address, or an IPv6 address in brackets: nothing that
// could add a user, a port or a path to the server addresses.
bool IsPlainHost(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) return false;
    // "[::1]" passes because its inside holds only letters, digits, ':' and '.'. "[]" fails the
    // size test, and "[::1" fails the closing-bracket test.
    if (host.front() == '[')
        return host.size() > 2 && host.back() == ']' && AllOf(host.substr(1, host.size() - 2), ":.");
    // Outside brackets a ':' is refused, so a port can never ride along in the host; a leading '-'
    // is refused too.
    return host.front() != '-' && AllOf(host, ".-");
}

bool HasControlCharacter(std::string_view text) {
    // Tab is allowed because it counts as spacing. The cast makes UTF-8 bytes of 128 and above
    // pass instead of reading as negative.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127; });
}

// A '#' after a value that was not taken is most likely meant as a comment.
void ComplainOfValue(SettingsReader& reader, std::string_view key, std::string_view value, std::string what) {
    if (value.find('#') != std::string_view::npos) what += " (a comment must stand on a line of its own)";
    Complain(reader, key, what);
}

void SetNumber(SettingsReader& reader, int32_t& field, std::string_view key, std::string_view value,
               int32_t lowest, int32_t highest) {
    // A rejected value leaves the field as it was. For a repeated key, a later valid line
    // overwrites an earlier one, but a later invalid line does not undo it.
    if (const auto number = NumberIn(value, lowest, highest)) {
        field = *number;
    } else {
        ComplainOfValue(reader, key, value,
                        "is not a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
    }
}

// The keys that take a whole number: where each goes and what it may be.
struct NumberKey {
    std::string_view key;
    // Captureless lambdas convert to function pointers, which keeps the table constexpr while each
    // entry still reaches a different field.
    int32_t& (*field)(ServerSettings&);
    int32_t lowest;
    int32_t highest;
};

// exchange_timeout accepts 1 to 300, while the three transfer timeouts stop at 60.
constexpr NumberKey kNumberKeys[] = {
    {"http_port", [](ServerSettings& s) -> int32_t& { return s.httpPort; }, 1, kMaxPort},
    {"ftp_port", [](ServerSettings& s) -> int32_t& { return s.ftpPort; }, 1, kMaxPort},
    {"connect_timeout", [](ServerSettings& s) -> int32_t& { return s.limits.connectSeconds; }, 1, kMaxTimeoutSeconds},
    {"stall_timeout", [](ServerSettings& s) -> int32_t& { return s.limits.stallSeconds; }, 1, kMaxTimeoutSeconds},
    {"transfer_timeout", [](ServerSettings& s) -> int32_t& { return s.limits.totalSeconds; }, 1, kMaxTimeoutSeconds},
    {"exchange_timeout", [](ServerSettings& s) -> int32_t& { return s.exchangeSeconds; }, 1, kMaxExchangeSeconds},
};

void SetHost(SettingsReader& reader, std::string_view value) {
    if (IsPlainHost(value)) {
        reader.settings.host = value;
    } else {
        ComplainOfValue(reader, "host", value, "is not a host name or address");
    }
}

void SetFtpMode(SettingsReader& reader, std::string_view value) {
    if (value == "active" || value == "passive") {
        // Only the exact lowercase words are taken; "Passive" is rejected.
        reader.settings.passive = value == "passive";
    } else {
        ComplainOfValue(reader, "ftp_mode", value, "is neither active nor passive");
    }
}

void ApplySetting(SettingsReader& reader, std::string_view key, std::string_view value) {
    for (const NumberKey& number : kNumberKeys) {
        if (key == number.key) {
            return SetNumber(reader, number.field(reader.settings), key, value, number.lowest, number.highest);
        }
    }
    if (key == "host") return SetHost(reader, value);
    if (key == "ftp_mode") return SetFtpMode(reader, value);
    // User and password are taken as they stand, an empty value included. Only control characters
    // were refused earlier, in ApplyLine.
    if (key == "user") {
        reader.settings.user = value;
    } else if (key == "password") {
        reader.settings.password = value;
    } else {
        Complain(reader, "", "unknown key");
    }
}

// Only a known key is ever named: an unknown one may be a mistyped value.
void ApplyLine(SettingsReader& reader, std::string_view line) {
    const size_t equals = line.find('=');
    // Blank and '#' lines are skipped before the '=' test, so a comment without '=' is never
    // reported.
    if (Trimmed(line).empty() || Trimmed(line).starts_with('#')) return;
    if (equals == std::string_view::npos) return Complain(reader, "", "not a key = value line");
    const std::string_view key = Trimmed(line.substr(0, equals));
    // This runs only once a '=' is found, so a line without one is reported as malformed even if
    // it holds control characters. The test covers key and value alike.
    if (HasControlCharacter(line)) return Complain(reader, "", "a control character in the line");
    ApplySetting(reader, key, Trimmed(line.substr(equals + 1)));
}

}  // namespace

ServerSettings ParseServerSettings(std::string_view text, std::vector<std::string>* problems) {
    SettingsReader reader{ServerSettings{}, 0, problems};
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    while (!text.empty()) {
        const size_t end = std::min(text.find_first_of("\r\n"), text.size());
        ++reader.lineNumber;
        ApplyLine(reader, text.substr(0, end));
        // For 'a', CR, LF, 'b' this drops three bytes; for 'a', CR, 'b' it drops two, since a lone
        // CR counts as a line end. The min keeps a final line with no line end from stepping past
        // the text.
        const bool crLf = text.substr(end).starts_with("\r\n");
        text.remove_prefix(std::min(end + (crLf ? 2 : 1), text.size()));
    }
    return reader.settings;
}

// Departure: server-from-settings. No server or password is built in.
ServerSettings ReadServerSettings(const std::string& path) {
    // Messages show only the file name, not the whole path.
    const std::string name = Utf8FromPath(PathFromUtf8(path).filename());
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, kMaxSettingsBytes);
    std::error_code failure;
    if (!bytes) {
        // A missing file is the normal no-server case and stays silent. A file that exists but
        // could not be read whole is reported. If the existence test itself fails, nothing is
        // printed.
        if (std::filesystem::exists(PathFromUtf8(path), failure)) {
            std::fprintf(stderr, "quorel: %s cannot be read or is larger than 64 KiB; no server is used\n",
                         name.c_str());
        }
        return ServerSettings{};
    }
    std::vector<std::string> problems;
    const ServerSettings settings =
        ParseServerSettings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "quorel: %s %s\n", name.c_str(), problem.c_str());
    return settings;
}
