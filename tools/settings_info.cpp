// Prints what a settings file holds: its seven options and the top row of
// every table, with --rows every row of every table as well. For a person
// checking a player's file, and for the end-to-end test, which reads back
// what the real game saved.
//
//     settings_info [--rows] [PATH]      (default: Quorel.ini)
//
// Exits with status 1 when the file cannot be read as a settings file.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    const bool everyRow = !arguments.empty() && arguments[0] == "--rows";
    const size_t first = everyRow ? 1 : 0;
    const std::string path = arguments.size() > first ? arguments[first] : "Quorel.ini";
    const std::optional<std::vector<uint8_t>> payload = ReadSettingsContainer(path);
    SettingsContent content;
    if (!payload || !ParseSettingsPayload(*payload, content, PayloadSource::OwnFile)) {
        std::fprintf(stderr, "settings_info: %s is not a readable settings file\n", path.c_str());
        return 1;
    }
    std::printf("gamemode %d\nstoneset %d\n", content.gameMode, content.stoneSet);
    std::printf("background %d\nmusic %d\nsoundfx %d\n", content.background, content.music, content.soundFx);
    std::printf("chapterinfo %d\nrasterlines %d\n", content.chapterinfo, content.rasterlines);
    for (size_t mode = 0; mode < content.rows.size(); ++mode) {
        const ScoreEntry& top = content.rows[mode][0];
        std::printf("table %zu top %s %d\n", mode, top.entryName.c_str(), top.entryScore);
    }
    if (!everyRow) return 0;
    for (size_t mode = 0; mode < content.rows.size(); ++mode) {
        for (size_t row = 0; row < static_cast<size_t>(kRankedRows); ++row) {
            const ScoreEntry& entry = content.rows[mode][row];
            std::printf("table %zu row %zu %s %d chapter %d\n", mode, row + 1, entry.entryName.c_str(),
                        entry.entryScore, entry.entryChapter);
        }
    }
    return 0;
}
