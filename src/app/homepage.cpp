#include "app/homepage.h"

#include <array>
#include <cstdio>

#include "platform/utf8_paths.h"
#include "state/build_constants.h"

namespace fs = std::filesystem;

namespace {

// A file address keeps letters, digits, "-._~/:" as they are and writes
// every other byte of the path's UTF-8 as %XX, so a folder with spaces,
// other signs or letters of any script still opens. Its separators are
// slashes, and a path that starts with a drive (C:/...) gets the slash
// before it that an absolute path has: file:///C:/...
std::string FileAddress(const fs::path& file) {
    const std::u8string generic = file.generic_u8string();
    const std::string path(generic.begin(), generic.end());
    std::string address = path.starts_with('/') ? "file://" : "file:///";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
        if (plain) {
            address += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return address;
}

}  // namespace

std::string HomepageAddress(const std::string& homepage, const fs::path& programFolder) {
    if (!homepage.empty()) return homepage;
    if (programFolder.empty()) return {};
    const std::array<fs::path, 2> readmes{programFolder / PathFromUtf8(kInstalledReadme), programFolder / "README.html"};
    for (const fs::path& readme : readmes) {
        std::error_code failure;
        if (!fs::is_regular_file(readme, failure)) continue;
        const fs::path whole = fs::weakly_canonical(fs::absolute(readme, failure), failure);
        if (!failure) return FileAddress(whole);
    }
    return {};
}
