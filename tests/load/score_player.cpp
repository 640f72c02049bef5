// One simulated player for the exchange's load test: the whole game,
// headless, in the player's own data folder, adding new scores of its own
// and exchanging them through the same code the game runs, as often as it
// is told. An exchange that ends in an error is tried again, as a player
// would press again. At the end the game shuts down the normal way, saving.
//
//     quorel_score_player FOLDER NAME NUMBER EXCHANGES
//
// FOLDER holds the player's Quorel.server. Before exchange e the player adds
// one row to every table: NAME with the score 5000 + 100 * NUMBER + e and
// chapter e. Prints one line of counts, then one line for every try:
//
//     try E: STATUS|uploads U waits W takeovers K waited MS total MS turns T
//
// Exits with status 1 when an exchange never ended in "all done".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "platform/utf8_paths.h"
#include "score_rows.h"
#include "scores/online_exchange.h"
#include "scores/score_tables.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kTriesPerExchange = 10;
// Past the longest exchange a Quorel.server can allow.
constexpr auto kLongestExchange = std::chrono::seconds(320);

// As the name entry stores a new entry: into row 100, then ranked.
void AddScores(const std::string& name, int32_t number, int32_t exchange) {
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        game.scores.ScoreTables[mode][kRankedRows] =
            StoredRow(name, 5000 + 100 * number + exchange, exchange, 1400000000 + exchange);
        RankScoreTable(mode);
    }
}

// The click on "online submit", then passes until the exchange has ended.
std::string Exchange() {
    RankScoreTable(game.gameMode);  // the score screen offers the exchange again
    game.screen = Screen::Scores;
    game.exchange.startRequested = true;
    RunPass();
    const auto giveUp = std::chrono::steady_clock::now() + kLongestExchange;
    while (ScoreExchangeRunning() && std::chrono::steady_clock::now() < giveUp) RunPass();
    return game.scores.StatusText;
}

std::string Figures(const ExchangeFigures& figures) {
    char text[160];
    std::snprintf(text, sizeof text, "uploads %d waits %d takeovers %d waited %d total %d turns %d", figures.uploads,
                  figures.waits, figures.takeOvers, figures.waitedMs, figures.totalMs, figures.turns ? 1 : 0);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code failure;
    if (argc == 5) std::filesystem::current_path(PathFromUtf8(argv[1]), failure);
    if (argc != 5 || failure) {
        std::fprintf(stderr, "usage: quorel_score_player FOLDER NAME NUMBER EXCHANGES\n");
        return 2;
    }
    const std::string name = argv[2];
    const int32_t number = std::atoi(argv[3]);
    const int32_t exchanges = std::atoi(argv[4]);
    std::string error;
    if (!StartUp(true, error)) {
        std::fprintf(stderr, "quorel_score_player: %s\n", error.c_str());
        return 2;
    }
    game.optionMusic = 0;
    game.optionBackground = 0;
    int32_t tries = 0;
    int32_t done = 0;
    std::string record;
    for (int32_t exchange = 0; exchange < exchanges; ++exchange) {
        AddScores(name, number, exchange);
        for (int32_t attempt = 0; attempt < kTriesPerExchange; ++attempt) {
            ++tries;
            const std::string status = Exchange();
            record += "try " + std::to_string(exchange) + ": " + status + "|" + Figures(game.exchange.lastFigures) + "\n";
            if (status == "all done") {
                ++done;
                break;
            }
        }
    }
    ShutDown();
    std::printf("%s: %d exchanges, %d tries, %d done\n%s", name.c_str(), exchanges, tries, done, record.c_str());
    return done == exchanges ? 0 : 1;
}
