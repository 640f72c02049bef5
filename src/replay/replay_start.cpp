/*
 * Copies what a recorded game needs from the global game state into a ReplayStart, and writes it
 * back when a replay begins. Capture and Apply go through the same fields in mirror image:
 * options, the seeded random source, the clock tick, the entry threshold of the mode's score
 * table, the name buffer, the pointer, the animation pulses and glides, the cursor and the play
 * screen ticks. Apply also sets two values that are not recorded to zero.
 */
#include "replay/replay_start.h"

#include "platform/platform.h"
#include "state/game_state.h"

namespace {

ScoreEntry& RowHundred(int32_t gameMode) {
    // The row at index kRankedRows, just past the ranked rows. gameMode indexes the tables
    // directly, so it must be a valid mode, which the replay reader ensures.
    return game.scores.ScoreTables[static_cast<size_t>(gameMode)][kRankedRows];
}

void CaptureOptions(ReplayStart& start) {
    start.gameMode = game.gameMode;
    start.background = game.optionBackground;
    // optionMusic is narrowed to one byte for the record.
    start.music = static_cast<uint8_t>(game.optionMusic);
    start.soundFx = game.optionSoundFx;
    start.chapterinfo = game.optionChapterinfo;
    start.rasterlines = game.optionRasterlines;
    start.stoneSet = game.board.stoneSet;
}

void ApplyOptions(const ReplayStart& start) {
    game.gameMode = start.gameMode;
    game.optionBackground = start.background;
    game.optionMusic = start.music;
    game.optionSoundFx = start.soundFx;
    game.optionChapterinfo = start.chapterinfo;
    game.optionRasterlines = start.rasterlines;
    game.board.stoneSet = start.stoneSet;
}

void CaptureAnimations(ReplayStart& start) {
    const BackgroundLayers& background = game.gfx.background;
    start.backgroundPosition1 = background.position1;
    start.backgroundPosition2 = background.position2;
    start.backgroundPulse = background.pulse;
    start.blinkPulse = game.gfx.blinkPulse;
    start.highlightPulse = game.gfx.highlightPulse;
    start.labelPulse = game.flow.labelPulse;
    start.pausePulse = game.flow.pausePulse;
    start.captionPulse = game.board.captionPulse;
    start.targetPulse = game.target.targetPulse;
    start.pointsPulse = game.cursor.pointsPulse;
    start.labelGlide = game.flow.labelGlide;
    start.captionGlide = game.board.captionGlide;
    start.targetGlide = game.target.targetGlide;
    start.pointsGlide = game.cursor.pointsGlide;
}

void ApplyAnimations(const ReplayStart& start) {
    BackgroundLayers& background = game.gfx.background;
    background.position1 = start.backgroundPosition1;
    background.position2 = start.backgroundPosition2;
    background.pulse = start.backgroundPulse;
    game.gfx.blinkPulse = start.blinkPulse;
    game.gfx.highlightPulse = start.highlightPulse;
    game.flow.labelPulse = start.labelPulse;
    game.flow.pausePulse = start.pausePulse;
    game.board.captionPulse = start.captionPulse;
    game.target.targetPulse = start.targetPulse;
    game.cursor.pointsPulse = start.pointsPulse;
    game.flow.labelGlide = start.labelGlide;
    game.board.captionGlide = start.captionGlide;
    game.target.targetGlide = start.targetGlide;
    game.cursor.pointsGlide = start.pointsGlide;
}

}  // namespace

ReplayStart CaptureReplayStart() {
    ReplayStart start;
    CaptureOptions(start);
    // The source's seed and draw count are kept, so the replay draws the same numbers from the
    // same point.
    start.chance = CurrentRandomSource();
    start.tick = TickCount();
    // Only this row's entry score is taken from the recorder's tables; the rest of the tables are
    // not recorded.
    start.entryThreshold = RowHundred(game.gameMode).entryScore;
    start.nameBuffer = game.screens.NameBuffer;
    start.pointer = game.pointer;
    CaptureAnimations(start);
    start.cursorX = game.cursor.cursorX;
    start.cursorY = game.cursor.cursorY;
    start.bonusText = game.cursor.bonusText;
    start.lastSecondTick = game.playScreen.lastSecondTick;
    start.lastCountTick = game.playScreen.lastCountTick;
    return start;
}

void ApplyReplayStart(const ReplayStart& start) {
    ApplyOptions(start);
    // The clock is told the recorded tick, so time-based logic sees the recorder's tick count.
    TellRecordedTime(start.tick, 0);
    SetRandomSource(start.chance);
    // This writes into the watcher's table, so the name entry compares against the recorder's
    // threshold.
    RowHundred(start.gameMode).entryScore = start.entryThreshold;
    game.screens.NameBuffer = start.nameBuffer;
    // Neither of these is recorded; both are set to zero so the watcher's leftover state does not
    // steer the replayed game.
    game.screens.nameChoosing = 0;
    game.pointer = start.pointer;
    ApplyAnimations(start);
    game.cursor.cursorX = start.cursorX;
    game.cursor.cursorY = start.cursorY;
    game.cursor.bonusText = start.bonusText;
    game.playScreen.lastSecondTick = start.lastSecondTick;
    game.playScreen.lastCountTick = start.lastCountTick;
    game.TypedChar = 0;
}
