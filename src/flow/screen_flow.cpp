#include "flow/screen_flow.h"

#include "audio/sound_effects.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "gfx/objects.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "replay/pass_input.h"
#include "scores/score_tables.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kFadeStep = 17;
constexpr int32_t kFadeInterval = 16;
constexpr int32_t kLabelHitHeight = 22;
constexpr float kLabelRestX = 8.0f;
constexpr int32_t kLabelBottomMargin = 28;
constexpr int32_t kLabelDim = 96;
constexpr int32_t kLabelStep = 16;

// The first return to the title after a game judges its score, against the
// table of the mode it was played in (no mode can be chosen during play),
// and the score is forgotten then: one that qualified has gone to the name
// entry; one that did not, kept, would be offered to another mode's table by
// a later return from the settings with that mode chosen.
void ForgetJudgedScore() {
    game.board.score = 0;
    game.board.scoreTarget = 0;
}

void ReturnToTitle() {
    game.flow.menuChoice = 0;
    game.screen = Screen::Title;
    const ScoreEntry& lastRanked = CurrentScoreTable()[kRankedRows];
    if (game.board.score > lastRanked.entryScore) {
        BeginNameEntry();
    } else {
        ForgetJudgedScore();
    }
    StartFade(false);
}

bool LabelHasLeft() {
    const FlowState& flow = game.flow;
    return flow.labelGlide.x < 0.0f && flow.labelGlide.moving == 0 && flow.fadePulse.value >= 255;
}

// Under the mouse the label brightens (with a sound when it starts from its
// resting level) and a click sends it away; elsewhere it dims again.
void HandleLabelMouse(int32_t& x, int32_t& y) {
    PulseValue& pulse = game.flow.labelPulse;
    if (HitTest(x, MenuLabelWidth(), y, kLabelHitHeight) == 0) {
        if (pulse.value > kLabelDim) {
            pulse.running = 1;
            pulse.step = -kLabelStep;
        }
        return;
    }
    x = Jitter(x);
    y = Jitter(y);
    if (game.passEvent == kEventLeftButton) {
        MoveMenuLabel(false);
        StartFade(true);
    } else if (pulse.value < 255) {
        if (pulse.value <= kLabelDim) PlaySoundEffect(kSoundHover, kVoiceRestart);
        pulse.running = 1;
        pulse.step = kLabelStep;
    }
}

}  // namespace

int32_t MakeOverlay() {
    const int32_t n = FirstFreeNumber();
    CreateSprite(n, game.surfaceWidth, game.surfaceHeight, kSpriteModeTexture);
    SetSpriteColourKey(n, PackColour(255, 0, 255));
    CreateTexturedSprite(n, n);
    return n;
}

int32_t MenuLabelWidth() { return BigTextWidth(game.flow.labelText); }

void StartFade(bool toBlack) {
    FlowState& flow = game.flow;
    if (flow.fadeOverlay == 0) flow.fadeOverlay = MakeOverlay();
    PresetPulse(flow.fadePulse, toBlack ? 0 : 255, toBlack ? kFadeStep : -kFadeStep, kFadeInterval, 0, 255, false);
}

void DrawFade() {
    FlowState& flow = game.flow;
    const int32_t alpha = StepPulse(flow.fadePulse);
    if (flow.fadeOverlay != 0) DrawTexturedSprite(flow.fadeOverlay, 0, 0, alpha);
}

void MoveMenuLabel(bool arriving) {
    FlowState& flow = game.flow;
    const auto width = static_cast<float>(MenuLabelWidth());
    GlideValue& glide = flow.labelGlide;
    glide.moving = 1;
    glide.targetX = arriving ? kLabelRestX : -(width + 64.0f);
    glide.x = arriving ? -width : kLabelRestX;
    glide.targetY = static_cast<float>(game.surfaceHeight - kLabelBottomMargin);
    glide.y = glide.targetY;
    glide.stepX = 4.0f;
    glide.stepY = 2.0f;
    glide.interval = 8;
    PresetPulse(flow.labelPulse, arriving ? kLabelDim : 255, arriving ? kLabelStep : -kLabelStep, 16, kLabelDim, 255,
                false);
}

bool UpdateMenuLabel() {
    FlowState& flow = game.flow;
    StepGlide(flow.labelGlide);
    int32_t x = RoundToNearest(flow.labelGlide.x);
    int32_t y = RoundToNearest(flow.labelGlide.y);
    HandleLabelMouse(x, y);
    DrawBigText(x, y, flow.labelText, StepPulse(flow.labelPulse));
    if (!LabelHasLeft()) return false;
    ReturnToTitle();
    return true;
}

// Row 0 takes the finished game; the name entry stores it under a name.
void BeginNameEntry() {
    game.screen = Screen::NameEntry;
    ScoreEntry& current = CurrentScoreTable()[0];
    current.entryScore = game.board.score;
    current.entryDate = TakeDate();
    current.entryChapter = game.board.chapter - 1;
    ForgetJudgedScore();
    game.screens.nameCursor = 1;
    game.screens.nameChoosing = 0;
    game.screens.HighlightDate = current.entryDate;
    MoveMenuLabel(true);
}

// The score screen is where the status line is, and where the player sees
// that the scores are still there: kept in memory, saved by the next save
// that works.
void ShowFailedSave() {
    ForgetJudgedScore();
    game.flow.menuChoice = 0;
    RankScoreTable(game.gameMode);
    game.scores.StatusText = game.scores.saveFailure != nullptr ? game.scores.saveFailure : "";
    game.screen = Screen::Scores;
    MoveMenuLabel(true);
    StartFade(false);
}
