// Saves of the settings file on Windows: the rename over the old file
// (MoveFileExW, replacing it and written through), and the open files of
// other programs, which Windows lets stand in a rename's way. (Linux's
// links, permissions and locked folders are in
// scores_safe_save_test_posix.cpp.)
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "safe_save_fixture.h"
#include "scores/file_bytes.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::string Text(const fs::path& path) {
    const auto bytes = ReadFileBytes(Utf8FromPath(path), 1 << 16);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(missing)";
}

// A file held open by another program, sharing it as that program says.
class HeldOpen {
public:
    HeldOpen(const fs::path& path, DWORD sharing)
        : handle(CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldOpen() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};

TEST(RenameOver, ReplacesTheOldFileInOneStepWhateverItsName) {
    ScratchDirectory scratch;
    for (const char* name : {"Quorel.ini", "Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac.ini"}) {
        const fs::path target = scratch.path() / PathFromUtf8(name);
        fs::path temporary = target;
        temporary += ".tmp";
        ASSERT_TRUE(WriteFileBytes(Utf8FromPath(target), Bytes("old")));
        ASSERT_TRUE(WriteFileBytes(Utf8FromPath(temporary), Bytes("new")));
        EXPECT_TRUE(RenameOver(Utf8FromPath(temporary), Utf8FromPath(target))) << name;
        EXPECT_EQ(Text(target), "new") << name;
        EXPECT_FALSE(fs::exists(temporary)) << name;
        EXPECT_TRUE(FlushToDisk(Utf8FromPath(target))) << name;
        EXPECT_TRUE(FlushToDisk(Utf8FromPath(scratch.path()))) << "a folder: " << name;
    }
}

TEST(RenameOver, LeavesBothAsTheyWereWhereItCannot) {
    ScratchDirectory scratch;
    const fs::path file = scratch.path() / "Quorel.ini.tmp";
    const fs::path folder = scratch.path() / "Quorel.ini";
    fs::create_directory(folder);
    ASSERT_TRUE(WriteFileBytes(Utf8FromPath(file), Bytes("new")));
    EXPECT_FALSE(RenameOver(Utf8FromPath(file), Utf8FromPath(folder)));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Text(file), "new");
}

// A reader that shares deletion (as the game's own readers, and most
// others, do) lets the new file take the name; one that does not keeps the
// old file whole and the save fails, as it says.
TEST_F(SafeSaveTest, AnotherProgramReadingTheFileDecidesWhetherTheSaveGoesThrough) {
    const struct {
        const char* what;
        DWORD sharing;
        bool saved;
    } cases[] = {
        {"shares reading, writing and deleting", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
        {"shares reading only", FILE_SHARE_READ, false},
    };
    for (const auto& c : cases) {
        Name(0, 1) = "Old";
        ASSERT_TRUE(SaveSettings());
        Name(0, 1) = "New";
        {
            HeldOpen reader(PathFromUtf8(SettingsPath()), c.sharing);
            ASSERT_TRUE(reader.IsOpen()) << c.what;
            EXPECT_EQ(SaveSettings(), c.saved) << c.what;
        }
        EXPECT_EQ(NameOnDisk(), c.saved ? "New" : "Old") << c.what;
        EXPECT_FALSE(fs::exists(SettingsPath() + ".tmp")) << c.what;
    }
}

}  // namespace
