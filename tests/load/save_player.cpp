// One copy of the game, headless, for the tests of two copies saving one
// data folder: the whole game, started in the folder, doing one thing per
// line it reads on stdin and answering each with one line on stdout, so a
// test decides exactly how the saves of two copies interleave.
//
//     quorel_save_player FOLDER DATE
//
// DATE is the game's date (seconds in the date form) when it starts; each
// stored score is a second later. The lines it takes:
//
//     store NAME SCORE    a game of SCORE points ends and the name entry
//                         stores NAME, which saves: "saved" or the status
//     add NAME SCORE      a row into the 60 Seconds table in memory alone,
//                         as a store whose save failed leaves it: "added"
//     background 0|1      the option, as the B key sets it: "set"
//     save                a save, as at a store: "saved" or the status
//     crash-before-rename the next save stops dead once its temporary file
//                         is on the disk, as a copy killed there would
//     exit                Esc, and the save at the close request: "closed"
//                         and the program ends, or the status the score
//                         screen shows when the game stayed open
//     lock                takes the save lock, as a save does: "held", or
//                         "not held" when it could not
//     release-after MS    MS milliseconds later writes the file "released"
//                         and lets the lock go: "released"
//     die-after MS        MS milliseconds later ends at once, the lock still
//                         held, as a copy that crashes does
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_loop.h"
#include "flow/screen_flow.h"
#include "platform/files.h"
#include "platform/test_control.h"
#include "score_rows.h"
#include "scores/file_bytes.h"
#include "scores/safe_save.h"
#include "scores/score_tables.h"
#include "scores/settings_file.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kLongestLeave = 400;  // passes

int32_t date = 0;

void Pass() {
    AdvanceTestClock(16);
    RunPass();
}

void TypedPass(int32_t code) {
    PushTestCharacter(code);
    Pass();
}

std::string SaveAnswer(bool saved) { return saved ? "saved" : game.scores.StatusText; }

// As a player reaches the name entry with a top score: row 0 takes the
// game, the name is typed and Enter stores it; then the way back runs out.
std::string Store(const std::string& name, int32_t score) {
    SetTestDate(++date);
    game.board.score = score;
    game.board.chapter = 3;
    BeginNameEntry();
    RunPass();
    game.screens.NameBuffer.clear();
    for (char c : name) TypedPass(c);
    TypedPass(kEnter);
    const bool saved = game.screen == Screen::NameEntry;
    for (int32_t pass = 0; pass < kLongestLeave && game.screen == Screen::NameEntry; ++pass) Pass();
    return SaveAnswer(saved);
}

std::string Add(const std::string& name, int32_t score) {
    game.scores.ScoreTables[0][kRankedRows] = StoredRow(name, score, 2, ++date);
    RankScoreTable(0);
    return "added";
}

// Returns false once the game has ended.
bool Exit(std::string& answer) {
    TypedPass(kEscape);
    if (!LoopHasEnded()) {
        answer = "the close request did not end the loop";
        return true;
    }
    if (SaveBeforeClosing()) {
        answer = "closed";
        return false;
    }
    answer = game.scores.StatusText;
    return true;
}

std::string ReleaseAfter(int32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    WriteFileBytes("released", std::vector<uint8_t>{1});
    UnlockSaves();
    return "released";
}

[[noreturn]] void DieAfter(int32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    std::_Exit(9);
}

// Returns false once the game has ended.
bool Act(const std::string& line, std::string& answer) {
    std::istringstream words(line);
    std::string command;
    std::string name;
    int32_t number = 0;
    words >> command >> name >> number;
    if (command == "store") answer = Store(name, number);
    if (command == "add") answer = Add(name, number);
    if (command == "background") game.optionBackground = name == "0" ? 0 : 1;
    if (command == "background") answer = "set";
    if (command == "save") answer = SaveAnswer(SaveSettings());
    if (command == "crash-before-rename") AbandonSavesAt(SaveStep::Flushed);
    if (command == "crash-before-rename") answer = "armed";
    if (command == "lock") answer = LockSaves(game.startDirectory + "Quorel.ini.lock") ? "held" : "not held";
    if (command == "release-after") answer = ReleaseAfter(std::atoi(name.c_str()));
    if (command == "die-after") DieAfter(std::atoi(name.c_str()));
    if (command == "exit") return Exit(answer);
    if (answer.empty()) answer = "unknown: " + line;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code failure;
    if (argc == 3) std::filesystem::current_path(argv[1], failure);
    if (argc != 3 || failure) {
        std::fprintf(stderr, "usage: quorel_save_player FOLDER DATE\n");
        return 2;
    }
    date = std::atoi(argv[2]);
    DriveTestRun(1000, date, 7);
    std::string error;
    if (!StartUp(true, error)) {
        std::fprintf(stderr, "quorel_save_player: %s\n", error.c_str());
        return 2;
    }
    DiscardPendingEvents();
    game.optionMusic = 0;
    std::cout << "ready" << std::endl;
    std::string line;
    bool running = true;
    while (running && std::getline(std::cin, line)) {
        std::string answer;
        running = Act(line, answer);
        std::cout << answer << std::endl;
    }
    if (running)
        ShutDown();
    else
        CloseGame();
    ReleaseTestRun();
    return 0;
}
