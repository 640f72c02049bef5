// Two copies of the game on one data folder, each a real game process of
// its own (tests/load/save_player.cpp), as a player gets them with a second
// double-click on the launcher. Whatever order their saves come in, no row
// either has stored is lost, every option changed in one stays, and the
// file always reads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data_folder_trouble.h"
#include "headless_game.h"
#include "platform/files.h"
#include "platform/utf8_paths.h"
#include "scores/file_bytes.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "test_system.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kLongestAnswerMs = 60000;  // a sanitizer build starts slowly

// One running copy, spoken to through its standard input and output.
class Copy {
public:
    Copy(const fs::path& folder, int32_t date) {
        if (!StartTalkingProgram({QUOREL_SAVE_PLAYER, Utf8FromPath(folder), std::to_string(date)}, child)) {
            child = ChildProcess{};
        }
    }
    ~Copy() { Kill(); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    void Send(const std::string& line) { SendToChild(child, line + "\n"); }

    // The next line it answers, or "(no answer)" when it has ended or
    // stays silent.
    std::string Answer() { return ReadChildLine(child, kLongestAnswerMs).value_or("(no answer)"); }

    std::string Ask(const std::string& line) {
        Send(line);
        return Answer();
    }

    void Kill() {
        KillChild(child);
        StopChild(child, true);
    }

    // Until the program has ended by itself; its exit status.
    int Ended() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestAnswerMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (const std::optional<int> status = ChildExitStatus(child)) return *status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    ChildProcess child;
};

std::unique_ptr<SettingsContent> FileIn(const fs::path& folder) {
    auto content = std::make_unique<SettingsContent>();
    const std::optional<std::vector<uint8_t>> file = ReadFileBytes(Utf8FromPath(folder / "Quorel.ini"), 1 << 20);
    if (!file || !ReadOwnSettings(*file, *content)) return nullptr;
    return content;
}

// "Name 5100" for each row of the 60 Seconds table that is not a default
// one, best first.
std::vector<std::string> StoredRows(const SettingsContent* content) {
    std::vector<std::string> rows;
    for (int32_t row = 0; content != nullptr && row < kRankedRows; ++row) {
        const ScoreEntry& entry = content->rows[0][static_cast<size_t>(row)];
        if (entry.entryName != "Halvendor") rows.push_back(entry.entryName + " " + std::to_string(entry.entryScore));
    }
    return rows;
}

// A step of an interleaving: a line for copy A or B, or something done to
// the folder (F) or to a copy (K kills B).
struct Step {
    char who;
    std::string line;
    std::string answer;  // what the copy must answer; empty: anything
};

struct Interleaving {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> rows;  // the stored rows the file ends with, best first
    uint8_t background;
};

class TwoCopies : public ::testing::Test {
protected:
    void SetUp() override { folder = scratch.path() / "data"; }

    // Both copies start before either has done anything.
    void Start() {
        a = std::make_unique<Copy>(folder, 1700000000);
        b = std::make_unique<Copy>(folder, 1700100000);
        ASSERT_EQ(a->Answer(), "ready");
        ASSERT_EQ(b->Answer(), "ready");
    }

    ScratchDirectory scratch;
    fs::path folder;
    std::unique_ptr<Copy> a;
    std::unique_ptr<Copy> b;
};

TEST_F(TwoCopies, AScoreStoredInOneAndAnOptionChangedInTheOtherBothStay) {
    fs::create_directories(folder);
    Start();
    EXPECT_EQ(b->Ask("background 0"), "set");
    EXPECT_EQ(a->Ask("store Tester 377"), "saved");
    EXPECT_EQ(StoredRows(FileIn(folder).get()), std::vector<std::string>{"Tester 377"});
    EXPECT_EQ(b->Ask("exit"), "closed");
    EXPECT_EQ(b->Ended(), 0);
    const std::unique_ptr<SettingsContent> file = FileIn(folder);
    ASSERT_TRUE(file);
    EXPECT_EQ(StoredRows(file.get()), std::vector<std::string>{"Tester 377"}) << "A's row after B's save at exit";
    EXPECT_EQ(file->background, 0) << "B's option";
    EXPECT_EQ(a->Ask("exit"), "closed");
    EXPECT_EQ(StoredRows(FileIn(folder).get()), std::vector<std::string>{"Tester 377"});
    EXPECT_EQ(FileIn(folder)->background, 0) << "A never changed it, so its save at exit keeps B's";
}

TEST_F(TwoCopies, NoInterleavingOfTheirSavesLosesARow) {
    const std::vector<Interleaving> cases{
        {"both store a row before either saves",
         {{'A', "add Ann 5100", "added"},
          {'B', "add Bob 5200", "added"},
          {'A', "save", "saved"},
          {'B', "save", "saved"},
          {'A', "exit", "closed"},
          {'B', "exit", "closed"}},
         {"Bob 5200", "Ann 5100"},
         1},
        {"A saves twice around B's save",
         {{'A', "store Ann 5100", "saved"},
          {'B', "store Bob 5200", "saved"},
          {'A', "store Ada 5300", "saved"},
          {'B', "background 0", "set"},
          {'B', "exit", "closed"},
          {'A', "exit", "closed"}},
         {"Ada 5300", "Bob 5200", "Ann 5100"},
         0},
        {"B's save fails in a read-only folder",
         {{'A', "store Ann 5100", "saved"},
          {'F', "read-only", ""},
          {'B', "store Bob 5200", "error not writable"},
          {'F', "writable", ""},
          {'A', "store Ada 5300", "saved"},
          {'B', "save", "saved"},
          {'A', "exit", "closed"},
          {'B', "exit", "closed"}},
         {"Ada 5300", "Bob 5200", "Ann 5100"},
         1},
        // B dies with its row unsaved; what was saved before stays, and the
        // temporary file it leaves is no trouble to A.
        {"B is killed between the temporary file and the rename",
         {{'A', "store Ann 5100", "saved"},
          {'B', "store Bea 5150", "saved"},
          {'B', "crash-before-rename", "armed"},
          {'B', "add Bob 5200", "added"},
          {'B', "save", ""},
          {'K', "", ""},
          {'A', "store Ada 5300", "saved"},
          {'A', "exit", "closed"}},
         {"Ada 5300", "Bea 5150", "Ann 5100"},
         1},
    };
    for (const Interleaving& c : cases) {
        folder = scratch.path() / c.what;
        TroubledFolder data(folder, 1 << 20);
        Start();
        bool possible = true;
        for (const Step& step : c.steps) {
            std::string why;
            if (step.who == 'F' && step.line == "read-only") possible = data.ReadOnly(why);
            if (step.who == 'F' && step.line == "writable") data.Writable();
            if (step.who == 'K') b->Kill();
            if (!possible) {
                std::printf("%s: skipped, %s\n", c.what, why.c_str());
                break;
            }
            if (step.who != 'A' && step.who != 'B') continue;
            const std::string answer = (step.who == 'A' ? a : b)->Ask(step.line);
            if (!step.answer.empty()) {
                EXPECT_EQ(answer, step.answer) << c.what << ": " << step.who << " " << step.line;
            }
            const std::unique_ptr<SettingsContent> file = FileIn(folder);
            EXPECT_TRUE(file || !fs::exists(folder / "Quorel.ini")) << c.what << ": unreadable after " << step.line;
        }
        a.reset();
        b.reset();
        if (!possible) continue;
        const std::unique_ptr<SettingsContent> file = FileIn(folder);
        ASSERT_TRUE(file) << c.what;
        EXPECT_EQ(StoredRows(file.get()), c.rows) << c.what;
        EXPECT_EQ(file->background, c.background) << c.what;
        EXPECT_FALSE(fs::exists(folder / "Quorel.ini.tmp")) << c.what;
    }
}

// Both copies are told to save at the same moment, again and again, each
// with a row of its own; after every round the file holds every row so far.
TEST_F(TwoCopies, SavesStartedAtTheSameMomentKeepEveryRow) {
    constexpr int32_t kRounds = 25;
    fs::create_directories(folder);
    Start();
    for (int32_t round = 0; round < kRounds; ++round) {
        ASSERT_EQ(a->Ask("add A" + std::to_string(round) + " " + std::to_string(5000 + 2 * round)), "added");
        ASSERT_EQ(b->Ask("add B" + std::to_string(round) + " " + std::to_string(5001 + 2 * round)), "added");
        a->Send("save");
        b->Send("save");
        EXPECT_EQ(a->Answer(), "saved") << "round " << round;
        EXPECT_EQ(b->Answer(), "saved") << "round " << round;
        EXPECT_EQ(StoredRows(FileIn(folder).get()).size(), static_cast<size_t>(2 * (round + 1))) << "round " << round;
    }
}

// The lock keeps a second holder waiting until the first lets go, and a
// holder that dies lets go with it.
TEST(SaveLock, ASecondCopyWaitsUntilTheFirstLetsGoOrDies) {
    ScratchDirectory scratch;
    const std::string lock = Utf8FromPath(scratch.path() / "Quorel.ini.lock");
    const fs::path released = scratch.path() / "released";
    for (const bool dies : {false, true}) {
        Copy holder(scratch.path(), 1700000000);
        ASSERT_EQ(holder.Answer(), "ready");
        ASSERT_EQ(holder.Ask("lock"), "held");
        holder.Send(dies ? "die-after 300" : "release-after 300");
        EXPECT_TRUE(LockSaves(lock)) << (dies ? "after the holder died" : "after the holder let go");
        EXPECT_EQ(fs::exists(released), !dies) << "not before the holder let go";
        UnlockSaves();
        if (!dies) {
            EXPECT_EQ(holder.Answer(), "released");
        }
        fs::remove(released);
    }
}

}  // namespace
