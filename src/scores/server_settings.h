// Where the score server is and how to log in: the optional file
// Quorel.server in the start directory, read anew for every exchange. The
// game carries no host, user or password of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/exchange_state.h"

// "key = value" lines; a line whose first visible character is '#' is a
// comment, spaces around keys and values do not count, and unknown keys,
// malformed lines and values out of range are ignored (the default stays).
// A host that is not a plain host name or address is ignored too, so that it
// can never reshape the server addresses built from it. A byte-order mark
// and CR or CR LF line ends read as well as plain LF. Each ignored line adds
// one text to problems (when given), naming its line and key, never a value:
// a mistyped line may hold the password.
ServerSettings ParseServerSettings(std::string_view text, std::vector<std::string>* problems = nullptr);
// The settings in the file at path, or the defaults (no host) without it.
// Every problem goes to stderr as one line, so a player can find out why an
// exchange fails; the status line says no more than it always did.
ServerSettings ReadServerSettings(const std::string& path);
