// Where an installed game keeps the player's files on Linux: the XDG data
// folder, found through the environment. (Windows' rules are in
// player_folder_test_windows.cpp.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/player_folder.h"
#include "test_system.h"

namespace {

namespace fs = std::filesystem;

// One environment and the folder it should yield; a null variable stands for one that is unset,
// and an empty folder for none found.
struct FolderCase {
    const char* xdgDataHome;
    const char* home;
    const char* folder;
};

// The environment as it was, put back however the test ends.
class Environment {
public:
    // Both variables are saved before any case changes them; an unset one is kept as nullopt so
    // the destructor hands nullptr back, as the cases do for unset.
    Environment() : xdg(Saved("XDG_DATA_HOME")), home(Saved("HOME")) {}
    ~Environment() {
        SetTestEnvironment("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
        SetTestEnvironment("HOME", home ? home->c_str() : nullptr);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    static std::optional<std::string> Saved(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    std::optional<std::string> xdg;
    std::optional<std::string> home;
};

TEST(PlayerDataFolder, AnInstalledGameFollowsTheXdgRules) {
    // A relative XDG_DATA_HOME falls back like an unset one: with HOME /home/p it gives
    // /home/p/.local/share/quorel, while a missing or relative HOME leaves no folder.
    const std::vector<FolderCase> cases{
        {"/data", "/home/p", "/data/quorel"},
        {nullptr, "/home/p", "/home/p/.local/share/quorel"},
        {"", "/home/p", "/home/p/.local/share/quorel"},
        {"relative/data", "/home/p", "/home/p/.local/share/quorel"},  // relative paths are ignored
        {nullptr, nullptr, ""},
        {nullptr, "not/absolute", ""},
    };
    const Environment kept;
    for (const FolderCase& c : cases) {
        SetTestEnvironment("XDG_DATA_HOME", c.xdgDataHome);
        SetTestEnvironment("HOME", c.home);
        std::string error;
        EXPECT_EQ(PlayerDataFolder("/usr/bin", true, error), fs::path(c.folder))
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
        // The expected folder is empty exactly when its first char is 0, and only then must the
        // error be filled.
        EXPECT_EQ(error.empty(), *c.folder != 0) << "a missing folder is said";
    }
}

TEST(PlayerDataFolder, ACopyThatWasNotInstalledStaysInTheFolderItStartsIn) {
    const Environment kept;
    // Set so that the empty result shows the XDG folder is ignored for a copy that is not
    // installed.
    SetTestEnvironment("XDG_DATA_HOME", "/data");
    std::string error;
    EXPECT_EQ(PlayerDataFolder("/home/p/quorel-build/src", false, error), fs::path());
    EXPECT_EQ(error, "");
}

}  // namespace
