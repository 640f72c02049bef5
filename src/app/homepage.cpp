#include "app/homepage.h"

#include <array>
#include <cstdio>

#include "state/build_constants.h"

namespace fs = std::filesystem;

namespace {

// A file address keeps letters, digits, "-._~/" as they are and writes every
// other byte as %XX, so a folder with spaces or other signs still opens.
std::string FileAddress(const fs::path& file) {
    std::string address = "file://";
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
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
    const std::array<fs::path, 2> readmes{programFolder / kInstalledReadme, programFolder / "README.html"};
    for (const fs::path& readme : readmes) {
        std::error_code failure;
        if (!fs::is_regular_file(readme, failure)) continue;
        const fs::path whole = fs::weakly_canonical(fs::absolute(readme, failure), failure);
        if (!failure) return FileAddress(whole);
    }
    return {};
}
