// Where the score server is and how to log in: the optional file
// Quorel.server in the start directory, read anew for every exchange. The
// game carries no host, user or password of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net_transfer.h"

struct ServerSettings {
    std::string host;  // empty: no server, so every exchange fails to download
    int32_t httpPort = 80;
    int32_t ftpPort = 21;
    std::string user;
    std::string password;
    bool passive = false;
    TransferLimits limits;
};

// "key = value" lines; a line whose first visible character is '#' is a
// comment, spaces around keys and values do not count, and unknown keys,
// malformed lines and values out of range are ignored (the default stays).
// A host that is not a plain host name or address is ignored too, so that it
// can never reshape the server addresses built from it.
ServerSettings ParseServerSettings(std::string_view text);
// The settings in the file at path, or the defaults (no host) without it.
ServerSettings ReadServerSettings(const std::string& path);
