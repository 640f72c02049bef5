// A Windows player's files: %APPDATA%\Quorel for an installed game, and the
// game's own folder for a copy unpacked from the zip, as players expect of a
// portable program. An unpacked copy in a folder the player may not write
// to, or anywhere under Program Files (where only an administrator could
// write, and should not have to), uses %APPDATA%\Quorel as well.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "platform/player_folder.h"
#include "platform/wide_text.h"

namespace fs = std::filesystem;

const char* const kPlayerDataFolderHelp =
    "Installed, the game keeps Quorel.ini and Quorel.hex in %APPDATA%\\Quorel;\n"
    "unpacked from the zip, beside quorel.exe, or in %APPDATA%\\Quorel where that\n"
    "folder takes no files.\n";

namespace {

fs::path KnownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    fs::path folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = path;
    CoTaskMemFree(path);
    return folder;
}

// Compared as the file system does, without case.
bool LiesUnder(const fs::path& folder, const fs::path& root) {
    if (root.empty()) return false;
    const std::wstring inner = folder.lexically_normal().wstring();
    std::wstring outer = root.lexically_normal().wstring();
    while (!outer.empty() && outer.back() == L'\\') outer.pop_back();
    const int length = static_cast<int>(outer.size());
    if (inner.size() < outer.size() ||
        CompareStringOrdinal(inner.data(), length, outer.data(), length, TRUE) != CSTR_EQUAL) {
        return false;
    }
    return inner.size() == outer.size() || inner[outer.size()] == L'\\';
}

bool UnderProgramFiles(const fs::path& folder) {
    return LiesUnder(folder, KnownFolder(FOLDERID_ProgramFiles)) ||
           LiesUnder(folder, KnownFolder(FOLDERID_ProgramFilesX86));
}

// Access rights on Windows are best learnt by trying: a file of our own is
// made there and goes again as it is closed.
bool TakesNewFiles(const fs::path& folder) {
    const fs::path probe = folder / (L"quorel-" + std::to_wstring(GetCurrentProcessId()) + L".probe");
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool IsPortableCopy(const fs::path& programFolder) {
    return !programFolder.empty() && !UnderProgramFiles(programFolder) && TakesNewFiles(programFolder);
}

}  // namespace

// Departure: windows-data-folder. An installed game keeps the player's files
// in %APPDATA%\Quorel, a portable copy beside itself, never under Program Files.
fs::path PlayerDataFolder(const fs::path& programFolder, bool installed, std::string& error) {
    if (!installed && IsPortableCopy(programFolder)) return programFolder;
    const fs::path appData = KnownFolder(FOLDERID_RoamingAppData);
    if (!appData.empty()) return appData / L"Quorel";
    error = "Windows names no application data folder (%APPDATA%)";
    return {};
}
