#include "scores/settings_file.h"

#include "app/game_state.h"

// Until the settings file is read, every option takes its default.
void LoadSettings() {
    game.optionBackground = 1;
    game.optionMusic = 1;
    game.optionSoundFx = 1;
    game.optionChapterinfo = 1;
    game.optionRasterlines = 1;
}
void SaveSettings() {}
void ExportScoreText() {}
