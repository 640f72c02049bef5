// Where the game keeps a Windows player's files: %APPDATA%\Quorel when the
// installer put it there; its own folder when unpacked from the zip, where
// that takes files and lies outside Program Files; %APPDATA%\Quorel again
// otherwise. (Linux's rules are in player_folder_test_posix.cpp.)
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_game.h"
#include "platform/player_folder.h"
#include "platform/utf8_paths.h"

namespace {

namespace fs = std::filesystem;

fs::path KnownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    fs::path folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = path;
    CoTaskMemFree(path);
    return folder;
}

fs::path AppDataQuorel() { return KnownFolder(FOLDERID_RoamingAppData) / "Quorel"; }

bool TakesFiles(const fs::path& folder) {
    const fs::path probe = folder / "quorel-test.probe";
    const bool written = static_cast<bool>(std::ofstream(probe) << "x");
    std::error_code ignored;
    fs::remove(probe, ignored);
    return written;
}

fs::path ChosenFor(const fs::path& programFolder, bool installed) {
    std::string error;
    const fs::path folder = PlayerDataFolder(programFolder, installed, error);
    EXPECT_EQ(error, "");
    return folder;
}

TEST(PlayerDataFolder, AnInstalledGameUsesAppData) {
    ScratchDirectory scratch;
    ASSERT_FALSE(KnownFolder(FOLDERID_RoamingAppData).empty());
    EXPECT_EQ(ChosenFor(scratch.path(), true), AppDataQuorel()) << "even where its own folder takes files";
}

// The folder's name may hold any script; the check leaves nothing there.
TEST(PlayerDataFolder, AnUnpackedCopyKeepsItsFilesBesideItself) {
    ScratchDirectory scratch;
    const fs::path folder = scratch.path() / PathFromUtf8("Quorel Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac");
    fs::create_directories(folder);
    EXPECT_EQ(ChosenFor(folder, false), folder);
    EXPECT_TRUE(fs::is_empty(folder)) << "the check for a writable folder leaves nothing behind";
    EXPECT_EQ(ChosenFor(fs::path(), false), AppDataQuorel()) << "no program folder known";
}

// Even where an administrator (or Wine, which checks no rights) could write
// there, Program Files is the system's.
TEST(PlayerDataFolder, ACopyUnderProgramFilesNeverWritesThere) {
    const fs::path programFiles = KnownFolder(FOLDERID_ProgramFiles);
    ASSERT_FALSE(programFiles.empty());
    const fs::path folder = programFiles / ("Quorel test " + std::to_string(GetCurrentProcessId()));
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) GTEST_SKIP() << "this test may not make a folder under " << programFiles.string();
    EXPECT_EQ(ChosenFor(folder, false), AppDataQuorel());
    EXPECT_EQ(ChosenFor(folder / "bin", false), AppDataQuorel()) << "deeper down too";
    std::wstring shouted = programFiles.wstring();
    for (wchar_t& c : shouted) c = static_cast<wchar_t>(std::towupper(c));
    EXPECT_EQ(ChosenFor(fs::path(shouted) / folder.filename(), false), AppDataQuorel()) << "named in another case";
    fs::remove_all(folder, failure);
}

// A folder the player may not write to. Windows keeps that in access lists;
// under Wine, which checks none, Linux's /proc refuses new files to anyone.
TEST(PlayerDataFolder, ACopyInAFolderThatTakesNoFilesUsesAppData) {
    const fs::path procFolder = "Z:\\proc\\self";
    const fs::path system = KnownFolder(FOLDERID_System);
    fs::path locked;
    for (const fs::path& candidate : {procFolder, system}) {
        if (!candidate.empty() && fs::is_directory(candidate) && !TakesFiles(candidate)) {
            locked = candidate;
            break;
        }
    }
    if (locked.empty()) GTEST_SKIP() << "no folder here refuses this test its files (an administrator's run)";
    EXPECT_EQ(ChosenFor(locked, false), AppDataQuorel()) << locked.string();
}

}  // namespace
