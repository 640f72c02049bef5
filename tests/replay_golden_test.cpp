// The golden replays: real games recorded by playing the real program (see
// tests/replays/record_goldens.py), each re-simulated here to the score, the
// chapters and the fingerprint of the last frame written beside it in
// tests/replays/goldens.txt. Any change to a rule, a draw of chance, a
// timing or a picture shows up as a difference; when one is meant, the
// README says how to record the games anew.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/replays.h"
#include "headless_game.h"
#include "platform/test_control.h"
#include "scores/replay_files.h"

namespace {

struct Golden {
    std::string name;
    int32_t gameMode = 0;
    int32_t chapters = 0;
    int32_t score = 0;
    std::string lastFrame;
};

std::vector<Golden> ReadGoldens() {
    std::ifstream list(std::string(QUOREL_GOLDEN_REPLAYS) + "/goldens.txt");
    std::vector<Golden> goldens;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Golden golden;
        fields >> golden.name >> golden.gameMode >> golden.chapters >> golden.score >> golden.lastFrame;
        goldens.push_back(golden);
    }
    return goldens;
}

std::string Hex(uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

TEST(GoldenReplays, EachEndsWithItsScoreChaptersAndLastFrame) {
    const std::vector<Golden> goldens = ReadGoldens();
    ASSERT_GE(goldens.size(), 4u) << "one a mode family, a long game, a pause, a name entry";
    ScratchDirectory scratch;
    StartUpForChecking();
    for (const Golden& golden : goldens) {
        const auto bytes = ReadReplayFileBytes(std::string(QUOREL_GOLDEN_REPLAYS) + "/" + golden.name + ".qrp");
        ASSERT_TRUE(bytes) << golden.name;
        const CheckedReplay checked = CheckReplayBytes(*bytes);
        ASSERT_TRUE(checked.replay) << golden.name << ": " << checked.problem;
        const ReplayVerdict& verdict = checked.verdict;
        EXPECT_TRUE(verdict.matches) << golden.name << ": " << verdict.difference;
        EXPECT_EQ(verdict.gameMode, golden.gameMode) << golden.name;
        EXPECT_EQ(verdict.outcome.chapters, golden.chapters) << golden.name;
        EXPECT_EQ(verdict.outcome.score, golden.score) << golden.name;
        EXPECT_EQ(Hex(verdict.frameDigest), golden.lastFrame) << golden.name;
    }
    ShutDownChecking();
}

}  // namespace
