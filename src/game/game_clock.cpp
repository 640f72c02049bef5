#include "game/game_clock.h"

#include <cstdio>

#include "audio/sound_effects.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kSecond = 1000;

// Every stone lights up once more and then settles slowly, so the matches
// that start blinking stand out.
void EndGame() {
    BoardState& board = game.board;
    for (int32_t i = 0; i <= board.lastCellIndex; ++i) {
        StoneCell& cell = board.board[static_cast<size_t>(i)];
        if (cell.stone == 0) continue;
        cell.alpha = 255;
        cell.alphaStep = 1;
    }
    board.gameRunning = false;
    board.gameOver = true;
    SetClockText("GAME OVER");
    PlaySoundEffect(kSoundGameOver, kVoiceOverlap);
}

}  // namespace

std::string FormatClock(int32_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60 % 60, seconds % 60);
    return text;
}

void SetClockText(const std::string& text) {
    game.playScreen.clockText = text;
    game.playScreen.clockTextX = game.surfaceWidth / 2 - BigTextWidth(text) / 2;
}

// The clock stands at 00:00 for a whole second: a 60-second game lasts 61.
void RunClock() {
    if (game.timeLeft < 0 || game.board.chapterSolved) return;
    if (ElapsedSince(game.playScreen.lastSecondTick) >= kSecond) {
        game.timeLeft -= 1;
        game.board.secondsUsed += 1;
        SetClockText(FormatClock(game.timeLeft));
        game.playScreen.lastSecondTick = Now();
    }
    if (game.timeLeft < 0) EndGame();
}
