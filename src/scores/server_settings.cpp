#include "scores/server_settings.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "scores/file_bytes.h"

namespace {

constexpr size_t kMaxSettingsBytes = 64 * 1024;
constexpr size_t kMaxHostLength = 253;
constexpr int32_t kMaxPort = 65535;
constexpr int32_t kMaxTimeoutSeconds = 60;

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int32_t> NumberIn(std::string_view text, int32_t lowest, int32_t highest) {
    int32_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

bool AllOf(std::string_view text, std::string_view allowed) {
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               allowed.find(c) != std::string_view::npos;
    });
}

// A host name, an IPv4 address, or an IPv6 address in brackets: nothing that
// could add a user, a port or a path to the server addresses.
bool IsPlainHost(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) return false;
    if (host.front() == '[')
        return host.size() > 2 && host.back() == ']' && AllOf(host.substr(1, host.size() - 2), ":.");
    return host.front() != '-' && AllOf(host, ".-");
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127; });
}

void SetNumber(int32_t& field, std::string_view value, int32_t lowest, int32_t highest) {
    if (const auto number = NumberIn(value, lowest, highest)) field = *number;
}

void ApplySetting(ServerSettings& settings, std::string_view key, std::string_view value) {
    if (key == "host" && IsPlainHost(value)) settings.host = value;
    if (key == "http_port") SetNumber(settings.httpPort, value, 1, kMaxPort);
    if (key == "ftp_port") SetNumber(settings.ftpPort, value, 1, kMaxPort);
    if (key == "user") settings.user = value;
    if (key == "password") settings.password = value;
    if (key == "ftp_mode" && (value == "active" || value == "passive")) settings.passive = value == "passive";
    if (key == "connect_timeout") SetNumber(settings.limits.connectSeconds, value, 1, kMaxTimeoutSeconds);
    if (key == "stall_timeout") SetNumber(settings.limits.stallSeconds, value, 1, kMaxTimeoutSeconds);
    if (key == "transfer_timeout") SetNumber(settings.limits.totalSeconds, value, 1, kMaxTimeoutSeconds);
}

void ApplyLine(ServerSettings& settings, std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t equals = line.find('=');
    if (Trimmed(line).starts_with('#') || equals == std::string_view::npos || HasControlCharacter(line)) return;
    ApplySetting(settings, Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)));
}

}  // namespace

ServerSettings ParseServerSettings(std::string_view text) {
    ServerSettings settings;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        ApplyLine(settings, text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return settings;
}

ServerSettings ReadServerSettings(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, kMaxSettingsBytes);
    if (!bytes) return ServerSettings{};
    return ParseServerSettings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}
