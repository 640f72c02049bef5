// The H key's address on Windows: file:///C:/..., slashes throughout, the
// drive letter and its colon kept, as a browser opens a local file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/homepage.h"
#include "headless_game.h"
#include "platform/platform.h"
#include "platform/test_control.h"
#include "platform/utf8_paths.h"
#include "state/build_constants.h"

namespace {

namespace fs = std::filesystem;

// "file:///C:/" for a folder on drive C:.
std::string DriveAddress(const fs::path& folder) {
    return "file:///" + Utf8FromPath(fs::weakly_canonical(folder).root_name()) + "/";
}

TEST(Homepage, IsAFileAddressWithTheDriveLetterAndSlashes) {
    ScratchDirectory scratch;
    const fs::path folder = scratch.path() / "Quorel game";
    fs::create_directories(folder);
    std::ofstream(folder / "README.html") << "<html></html>";
    const std::string address = HomepageAddress("", folder);
    EXPECT_TRUE(address.starts_with(DriveAddress(folder))) << address;
    EXPECT_EQ(address.find('\\'), std::string::npos) << address;
    EXPECT_TRUE(address.ends_with("/Quorel%20game/README.html")) << address;
}

using HomepageKey = HeadlessGame;

// The Windows build lays the README beside its programs, the tests' too.
TEST_F(HomepageKey, OpensTheReadmeBesideTheProgram) {
    if (*kHomepageAddress != 0) GTEST_SKIP() << "this build names a homepage of its own";
    Passes(40);
    Type('h');
    const std::string address = LastOpenedWebAddress();
    EXPECT_TRUE(address.starts_with(DriveAddress(PathFromUtf8(ProgramFolder())))) << address;
    EXPECT_TRUE(address.ends_with("/README.html")) << address;
    EXPECT_EQ(address.find('\\'), std::string::npos) << address;
}

}  // namespace
