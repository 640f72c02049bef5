// Saves of the settings file where Linux gives a plain replace-by-rename
// ways to lose the player's changes: a Quorel.ini that is a symbolic link,
// one the player keeps private, and one in a folder that takes no new files.
// (Windows has none of these as Linux has them: its twin is
// scores_safe_save_test_windows.cpp.)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "safe_save_fixture.h"
#include "scores/score_tables.h"

namespace {

namespace fs = std::filesystem;

// The user and group id the save drops to when the tests run as root, and the owner given to the
// locked folder's file then.
constexpr uid_t kNobody = 65534;

enum class Setup { LinkIntoAnotherFolder, ChainOfLinks, LinkToNothingYet, PrivateFile };

struct MendCase {
    const char* what;
    Setup setup;
};

TEST_F(SafeSaveTest, LinksAndPermissionsSurviveTheSave) {
    const std::vector<MendCase> cases{
        {"Quorel.ini is a link into another folder", Setup::LinkIntoAnotherFolder},
        {"Quorel.ini is a link to a link", Setup::ChainOfLinks},
        {"Quorel.ini links to a file not made yet", Setup::LinkToNothingYet},
        {"Quorel.ini readable by its owner only", Setup::PrivateFile},
    };
    // Each case gets its own folder and a second "(kept)" folder, so links can point out of the
    // folder the game saves into.
    for (const MendCase& c : cases) {
        const fs::path folder = scratch.path() / c.what;
        const fs::path kept = scratch.path() / (std::string(c.what) + " (kept)");
        fs::create_directories(folder);
        fs::create_directories(kept);
        const fs::path file = folder / "Quorel.ini";
        fs::path target = file;
        if (c.setup == Setup::LinkIntoAnotherFolder || c.setup == Setup::LinkToNothingYet) {
            target = kept / "Quorel.ini";
            // The link is relative to its own folder, so the save has to resolve it from there and
            // not from the working directory.
            fs::create_symlink(fs::relative(target, folder), file);
        } else if (c.setup == Setup::ChainOfLinks) {
            target = kept / "Quorel.ini";
            fs::create_symlink(target, kept / "middle");
            // Absolute links, two deep: Quorel.ini points to middle, which points to the file in
            // the kept folder.
            fs::create_symlink(kept / "middle", file);
        }
        UseFolder(folder);
        LoadSettings();
        // For LinkToNothingYet the first save is skipped, so the link's target does not exist
        // until the changed save creates it through the link.
        if (c.setup != Setup::LinkToNothingYet) SaveSettings();
        // Set after the first save, so only the changed save has to keep the owner-only
        // permissions.
        if (c.setup == Setup::PrivateFile) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

        Name(0, 1) = "Changed";
        const Game saved = game;
        SaveSettings();

        EXPECT_EQ(NameOnDisk(), "Changed") << c.what;
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
            for (int32_t row = 1; row <= kRankedRows; ++row) {
                ASSERT_EQ(Name(mode, row), saved.scores.ScoreTables[mode][row].entryName) << c.what;
            }
        }
        // symlink_status does not follow links, so this checks that the target itself is a plain
        // file and no link was written over it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.what;
        EXPECT_EQ(fs::is_symlink(file), target != file) << c.what << ": the link stays a link";
        EXPECT_FALSE(fs::exists(file.string() + ".tmp")) << c.what;
        // Neither beside the link nor beside its target may a temporary file be left behind.
        EXPECT_FALSE(fs::exists(target.string() + ".tmp")) << c.what;
        if (c.setup == Setup::PrivateFile) {
            // fs::status follows links; in this case file and target are the same path.
            EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

// Root may write into any folder. As root the save runs in a child process
// that has become an ordinary user, so the folder really refuses new files.
bool SaveAsOrdinaryUser() {
    if (geteuid() != 0) {
        SaveSettings();
        return true;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Group first: after setuid the child may no longer change its group. A failed drop exits
        // 3, which the parent reads as a save that did not run.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
        // The child's own save result is not reported: it exits 0 either way, and the file on disk
        // decides the test.
        SaveSettings();
        // _exit skips the atexit handlers and stream flushing that the child shares with the
        // parent test process.
        _exit(0);
    }
    int status = 0;
    // True only for a child that was forked, was waited for, and exited normally with status 0.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SafeSaveTest, AWritableFileInAFolderThatTakesNoNewFilesIsRewrittenInPlace) {
    const fs::path folder = scratch.path() / "locked";
    fs::create_directory(folder);
    UseFolder(folder);
    Name(0, 1) = "Before";
    SaveSettings();
    const fs::path file = SettingsPath();
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    // 0640, which the rewrite in place must keep.
    fs::permissions(file, mode);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
        // As root the file goes to the dropped user so that user can still write it, and the
        // scratch folder gains others' search so the user can reach the file.
        fs::permissions(scratch.path(), fs::perms::others_exec, fs::perm_options::add);
    }
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                    fs::perm_options::remove);
    // Read and search but no write for anyone, 0505, so no temporary file can be made and the save
    // has to rewrite the file in place.
    fs::permissions(folder,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);

    Name(0, 1) = "After";
    const bool ran = SaveAsOrdinaryUser();
    // Write access is restored before any assertion, so an early return still leaves a folder the
    // scratch cleanup can empty.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(ran) << "the save as an ordinary user did not run";
    EXPECT_EQ(NameOnDisk(), "After");
    EXPECT_EQ(fs::status(file).permissions(), mode) << "the file keeps its permissions";
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

}  // namespace
