#include "app/data_folder.h"

namespace fs = std::filesystem;

namespace {

fs::path AbsoluteOrEmpty(const char* variable) {
    if (variable == nullptr) return {};
    fs::path path(variable);
    return path.is_absolute() ? path : fs::path();
}

}  // namespace

bool IsInstalledProgramFolder(const fs::path& programFolder) {
    if (programFolder.empty()) return false;
    std::error_code failure;
    return fs::is_regular_file(programFolder / QUOREL_INSTALLED_MARKER, failure);
}

fs::path UserDataFolder(const char* xdgDataHome, const char* home) {
    const fs::path dataHome = AbsoluteOrEmpty(xdgDataHome);
    if (!dataHome.empty()) return dataHome / "quorel";
    const fs::path homeFolder = AbsoluteOrEmpty(home);
    if (!homeFolder.empty()) return homeFolder / ".local" / "share" / "quorel";
    return {};
}

bool EnterDataFolder(const fs::path& folder, std::string& error) {
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (!failure) fs::current_path(folder, failure);
    if (failure) error = "cannot use the data folder " + folder.string() + " (" + failure.message() + ")";
    return !failure;
}
