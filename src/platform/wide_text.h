// Windows' own calls take text in UTF-16; the game keeps it in UTF-8. The
// Windows files of the platform convert at their calls, and nowhere else.
#pragma once

#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
