// The installed command's front door: its options, its data folder and
// where its H key leads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/homepage.h"
#include "headless_game.h"
#include "platform/utf8_paths.h"

namespace {

namespace fs = std::filesystem;
using Action = LaunchRequest::Action;

// One parsing case: scaleVariable is the value of QUOREL_SCALE, null when it is unset; a scale of
// 0 means none was chosen and the display decides.
struct CommandCase {
    std::vector<std::string_view> arguments;
    const char* scaleVariable;
    Action action;
    int32_t scale;
    bool fullscreen;
};

TEST(ParseCommandLine, AcceptedAndRefusedForms) {
    // Scales 1 to 4 pass, while 0 and 5 are refused. The last --scale wins, and --help wins over a
    // bad option after it. After --verify even a dangling --scale counts as a file.
    const std::vector<CommandCase> cases{
        {{}, nullptr, Action::Play, 0, false},
        {{"--fullscreen"}, nullptr, Action::Play, 0, true},
        {{"--scale", "3"}, nullptr, Action::Play, 3, false},
        {{"--scale=2", "--fullscreen"}, nullptr, Action::Play, 2, true},
        {{"--scale", "1", "--scale", "4"}, nullptr, Action::Play, 4, false},
        {{}, "3", Action::Play, 3, false},
        {{"--scale", "2"}, "3", Action::Play, 2, false},  // the option wins over the variable
        {{}, "9", Action::Play, 0, false},                // a bad variable leaves the choice to the display
        {{}, "", Action::Play, 0, false},
        {{"--help"}, nullptr, Action::ShowHelp, 0, false},
        {{"-h", "--bogus"}, nullptr, Action::ShowHelp, 0, false},
        {{"--version"}, nullptr, Action::ShowVersion, 0, false},
        {{"--scale"}, nullptr, Action::Refuse, 0, false},
        {{"--scale", "0"}, nullptr, Action::Refuse, 0, false},
        {{"--scale", "5"}, nullptr, Action::Refuse, 0, false},
        {{"--scale", "2x"}, nullptr, Action::Refuse, 0, false},
        {{"--scale="}, nullptr, Action::Refuse, 0, false},
        {{"--scale", "-1"}, nullptr, Action::Refuse, 0, false},
        {{"--scales"}, nullptr, Action::Refuse, 0, false},
        {{"--fullscreen", "extra"}, nullptr, Action::Refuse, 0, false},
        {{"-v"}, nullptr, Action::Refuse, 0, false},
        {{"--challenge", "a.qrp", "--scale", "2"}, nullptr, Action::Play, 2, false},
        {{"--record=games"}, nullptr, Action::Play, 0, false},
        {{"--challenge"}, nullptr, Action::Refuse, 0, false},
        {{"--record="}, nullptr, Action::Refuse, 0, false},
        {{"--verify"}, nullptr, Action::Refuse, 0, false},
        {{"--verify", "a.qrp", "--scale"}, nullptr, Action::Verify, 0, false},
    };
    // Only a Play result carries a scale and a fullscreen flag to check; a refusal must carry a
    // one-line error instead.
    for (const CommandCase& c : cases) {
        std::string shown;
        // The arguments, joined with spaces, name the failing case in the messages.
        for (std::string_view argument : c.arguments) shown += std::string(argument) + " ";
        const LaunchRequest request = ParseCommandLine(c.arguments, c.scaleVariable);
        EXPECT_EQ(request.action, c.action) << shown;
        if (request.action == Action::Refuse) {
            EXPECT_FALSE(request.error.empty()) << shown;
            EXPECT_EQ(request.error.find('\n'), std::string::npos) << "one line: " << shown;
            continue;
        }
        // ShowHelp, ShowVersion and Verify have no scale or fullscreen to compare.
        if (request.action != Action::Play) continue;
        EXPECT_EQ(request.scale, c.scale) << shown;
        EXPECT_EQ(request.fullscreen, c.fullscreen) << shown;
    }
}

// Everything after --verify is a file to check, whatever it looks like.
TEST(ParseCommandLine, ReplayFilesAreTakenAsGiven) {
    // The --fullscreen before --verify is still an option, but --scale and - after it are file
    // names.
    const std::vector<std::string_view> verify{"--fullscreen", "--verify", "a.qrp", "--scale", "-"};
    EXPECT_EQ(ParseCommandLine(verify, nullptr).replayFiles, (std::vector<std::string>{"a.qrp", "--scale", "-"}));
    // As the table shows, --challenge and --record each take either form, the value after an
    // equals sign or as the next word.
    const std::vector<std::string_view> play{"--challenge=friend.qrp", "--record", "out"};
    const LaunchRequest request = ParseCommandLine(play, nullptr);
    EXPECT_EQ(request.replayFiles, std::vector<std::string>{"friend.qrp"});
    EXPECT_EQ(request.recordFolder, "out");
}

TEST(ParseCommandLine, ABadScaleVariableIsNamedInAWarning) {
    // The warning quotes the variable as NAME=value; a good value gives no warning.
    EXPECT_NE(ParseCommandLine({}, "big").warning.find("QUOREL_SCALE=big"), std::string::npos);
    EXPECT_TRUE(ParseCommandLine({}, "2").warning.empty());
}

// The metainfo file on Linux, the installer's mark on Windows.
TEST(DataFolder, OnlyAProgramWithTheInstallsMarkCountsAsInstalled) {
    ScratchDirectory scratch;
    const fs::path prefix = scratch.path() / "prefix";
    const fs::path bin = prefix / "bin";
    fs::create_directories(bin);
    EXPECT_FALSE(IsInstalledProgramFolder(bin)) << "a bare folder, as a build or an unpacked copy";
    // An empty path, as when the program's folder is unknown, never counts as installed.
    EXPECT_FALSE(IsInstalledProgramFolder(fs::path()));
    const fs::path marker = bin / QUOREL_INSTALLED_MARKER;
    // QUOREL_INSTALLED_MARKER may name subfolders, so its parent is made first.
    fs::create_directories(marker.parent_path());
    std::ofstream(marker) << "<component/>";
    EXPECT_TRUE(IsInstalledProgramFolder(bin));
    // A folder that does not exist has no mark.
    EXPECT_FALSE(IsInstalledProgramFolder(prefix / "elsewhere"));
}

TEST(DataFolder, IsCreatedOnFirstUseAndEntered) {
    ScratchDirectory scratch;
    const fs::path folder = scratch.path() / "data" / "quorel";
    std::string error;
    // The data folder and its missing parent are made, and the data folder becomes the current
    // folder.
    ASSERT_TRUE(EnterDataFolder(folder, error)) << error;
    EXPECT_EQ(fs::current_path(), folder);
    // A second call on the folder that is already there succeeds too.
    ASSERT_TRUE(EnterDataFolder(folder, error)) << "a second start finds it in place";

    std::ofstream(scratch.path() / "file") << "x";
    // A plain file where a folder must go makes the creation fail, and the error names the path,
    // its last two parts in the native form.
    EXPECT_FALSE(EnterDataFolder(scratch.path() / "file" / "quorel", error));
    EXPECT_NE(error.find(Utf8FromPath(fs::path("file") / "quorel")), std::string::npos) << error;
}

// A README's address as a browser takes it: "file://", the path with
// slashes (and the slash before a drive letter), its bytes beyond the plain
// ones escaped; here the test's folders hold only plain ones and a space.
std::string AddressOf(const fs::path& readme) {
    // generic_u8string gives forward slashes on every platform.
    const std::u8string generic = readme.generic_u8string();
    std::string path(generic.begin(), generic.end());
    // Each search resumes at the % just written, which is not a space, so the loop moves on; for
    // example /tmp/my prefix/x becomes /tmp/my%20prefix/x.
    for (size_t at = path.find(' '); at != std::string::npos; at = path.find(' ', at)) path.replace(at, 1, "%20");
    return (path.starts_with('/') ? "file://" : "file:///") + path;
}

// The H key leads to the homepage a packager built in, else to the README
// that lies where the game came with it.
TEST(Homepage, IsTheBuiltInAddressOrTheReadmeThatCameWithTheGame) {
    ScratchDirectory scratch;
    // Resolved once, so that every path below and every address built from them share one form.
    const fs::path root = fs::weakly_canonical(scratch.path());
    const fs::path installedBin = root / "my prefix" / "bin";
    const fs::path installedReadme = installedBin / QUOREL_INSTALLED_README;
    const fs::path buildFolder = root / "build" / "src";
    const fs::path bare = root / "copied";
    // The README's folder is made in its own right, in case QUOREL_INSTALLED_README names folders
    // of its own.
    for (const fs::path& folder : {installedBin, installedReadme.parent_path(), buildFolder, bare}) {
        fs::create_directories(folder);
    }
    std::ofstream(installedReadme) << "<html></html>";
    std::ofstream(buildFolder / "README.html") << "<html></html>";

    // A built-in address comes back as given, even for a folder with no README.
    EXPECT_EQ(HomepageAddress("https://club.example.net/quorel/", bare), "https://club.example.net/quorel/");
    EXPECT_EQ(HomepageAddress("", installedBin), AddressOf(fs::weakly_canonical(installedReadme)))
        << "installed, in a folder with a space";
    // The build folder's own README.html is the one taken; root was already resolved, so no
    // further step is needed.
    EXPECT_EQ(HomepageAddress("", buildFolder), AddressOf(buildFolder / "README.html"));
    EXPECT_EQ(HomepageAddress("", bare), "") << "a lone program has nothing to open";
    EXPECT_EQ(HomepageAddress("", fs::path()), "") << "no program folder known";
}

// A folder named in other scripts reaches the browser as the UTF-8 of its
// name, every byte of it escaped.
TEST(Homepage, EscapesTheUtf8OfAFolderNamedInAnyScript) {
    ScratchDirectory scratch;
    const fs::path folder = fs::weakly_canonical(scratch.path()) / PathFromUtf8("Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac");
    fs::create_directories(folder);
    std::ofstream(folder / "README.html") << "<html></html>";
    const std::string address = HomepageAddress("", folder);
    // Each byte beyond the plain ones becomes % and two uppercase hex digits, and the space
    // becomes %20.
    EXPECT_TRUE(address.ends_with("/Zo%C3%AB%20%E6%97%A5%E6%9C%AC/README.html")) << address;
    EXPECT_TRUE(address.starts_with("file:///")) << address;
}

}  // namespace
