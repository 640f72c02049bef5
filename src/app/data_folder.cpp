/*
 * Decides whether the program runs from an installed layout, and moves the process into its data
 * folder. Failures come back as error codes, not as exceptions.
 */
#include "app/data_folder.h"

#include "platform/utf8_paths.h"

namespace fs = std::filesystem;

bool IsInstalledProgramFolder(const fs::path& programFolder) {
    if (programFolder.empty()) return false;
    std::error_code failure;
    return fs::is_regular_file(programFolder / PathFromUtf8(QUOREL_INSTALLED_MARKER), failure);
}

bool EnterDataFolder(const fs::path& folder, std::string& error) {
    std::error_code failure;
    fs::create_directories(folder, failure);
    // The folder becomes current only after it is created. A folder that already exists does not
    // count as a failure.
    if (!failure) fs::current_path(folder, failure);
    if (failure) error = "cannot use the data folder " + Utf8FromPath(folder) + " (" + failure.message() + ")";
    return !failure;
}
