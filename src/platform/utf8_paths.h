// The game spells every path in UTF-8, whatever the system underneath
// spells them in (UTF-16 on Windows). A path turns into the system's own
// form only here, so a folder named in any script still opens; a plain
// conversion of a std::string would go through the system's code page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
