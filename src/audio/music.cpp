#include "audio/music.h"

#include "audio/audio_assets.h"
#include "platform/music_player.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace {

// The tune lasts exactly this long, so each restart falls on its end.
constexpr int32_t kTunePeriodMs = 249600;

void StartTune() {
    AssetBytes tune = TuneImage();
    MusicPlayerPlay(tune.data(), tune.size());
    game.audio.lastStart = TickCount();
}

void SwitchOn() {
    if (game.audio.playerLoaded == 0 && LoadMusicPlayer()) game.audio.playerLoaded = 1;
    if (game.audio.playerLoaded == 0) return;  // no player: silence, and the period stays 0
    game.audio.MusicPeriod = kTunePeriodMs;
    StartTune();
}

// The player stays loaded; only exit releases it.
void SwitchOff() {
    if (game.audio.playerLoaded != 0 && game.audio.MusicPeriod != 0) MusicPlayerStop();
    game.audio.MusicPeriod = 0;
}

// The music is the watcher's: a replay leaves it as it is, whatever M the
// replayed game pressed, and its recorded clock never restarts the tune.
bool ReplayRuns() { return game.replay.mode != ReplayMode::Off; }

}  // namespace

void SwitchMusic() {
    if (ReplayRuns()) return;
    if (game.optionMusic != 0) {
        SwitchOn();
    } else {
        SwitchOff();
    }
}

void KeepMusicPlaying() {
    if (game.audio.MusicPeriod == 0 || ReplayRuns()) return;
    if (TickCount() - game.audio.lastStart < static_cast<uint32_t>(game.audio.MusicPeriod)) return;
    MusicPlayerStop();
    StartTune();
}

void ShutdownMusic() {
    if (game.audio.playerLoaded == 0) return;
    if (game.audio.MusicPeriod != 0) MusicPlayerStop();
    UnloadMusicPlayer();
    game.audio.playerLoaded = 0;
}
