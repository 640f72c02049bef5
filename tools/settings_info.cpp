// Prints what a settings file holds: its seven options and the top row of
// every table. For a person checking a player's file, and for the
// end-to-end test, which reads back what the real game saved.
//
//     settings_info [PATH]      (default: Quorel.ini)
//
// Exits with status 1 when the file cannot be read as a settings file.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "scores/settings_file.h"
#include "scores/settings_payload.h"

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "Quorel.ini";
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
    return 0;
}
