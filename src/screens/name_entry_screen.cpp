#include "screens/name_entry_screen.h"

#include "flow/screen_flow.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "scores/score_tables.h"
#include "scores/settings_file.h"
#include "state/game_state.h"

namespace {

constexpr size_t kLongestName = 10;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kFirstNameCharacter = ' ';
constexpr uint8_t kLastNameCharacter = 'z';

int32_t TextTop() { return game.gfx.logoY + SpriteHeight(game.gfx.logo); }

void DrawTexts() {
    const int32_t t = TextTop();
    DrawTexturedSprite(game.gfx.logo, game.gfx.logoX, game.gfx.logoY, 255);
    DrawBigText(-1, t + 16, "CONGRATULATION", 255);
    DrawSmallText(-1, t + 48, "you set a new top score", 255);
    DrawSmallText(-1, t + 184, "please type in your name", 255);
}

// Enter starts the way back to the title, but only while there is an entry
// to store. Returns whether a store was requested.
bool HandleTypedChar() {
    const uint8_t typed = game.TypedChar;
    game.TypedChar = 0;
    std::string& name = game.screens.NameBuffer;
    if (typed == kBackspace) {
        if (!name.empty()) name.pop_back();
    } else if (typed == kEnter) {
        if (CurrentScoreTable()[0].entryDate != 0) {
            RankScoreTable(game.gameMode);
            MoveMenuLabel(false);
            StartFade(true);
        }
        return true;
    } else if (typed >= kFirstNameCharacter && typed <= kLastNameCharacter && name.size() < kLongestName) {
        name.push_back(static_cast<char>(typed));
    }
    return false;
}

void DrawName() {
    const std::string& name = game.screens.NameBuffer;
    const int32_t y = TextTop() + 112;
    DrawBigText(-1, y, name, 255);
    if (game.screens.nameCursor == 0) return;
    const int32_t width = BigTextWidth(name);
    const int32_t x =
        name.empty() ? game.surfaceWidth / 2 - game.gfx.font.bigWidth / 2 : (game.surfaceWidth - width) / 2 + width;
    const int32_t jitteredX = Jitter(x);
    const int32_t jitteredY = Jitter(y);
    DrawBigText(jitteredX, jitteredY, std::string(1, kCursorCharacter), StepPulse(game.gfx.blinkPulse));
}

void TrimSpaces(std::string& name) {
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        name.clear();
        return;
    }
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Row 100 takes the new entry, and ranking moves it into place.
void StoreEntry() {
    TrimSpaces(game.screens.NameBuffer);
    ScoreTable& table = CurrentScoreTable();
    ScoreEntry& current = table[0];
    if (current.entryDate < 1 || game.screens.NameBuffer.empty()) return;
    game.screens.nameCursor = 0;
    ScoreEntry& slot = table[kRankedRows];
    slot.entryName = game.screens.NameBuffer;
    slot.entryScore = current.entryScore;
    slot.entryDate = current.entryDate;
    slot.entryChapter = current.entryChapter;
    RankScoreTable(game.gameMode);
    current.entryDate = 0;
    // A new top score is worth more than the wait until exit: saved now, it
    // survives a crash or a power cut later in the session.
    SaveSettings();
}

}  // namespace

void NameEntryScreen() {
    DrawTexts();
    const bool storeRequested = game.TypedChar != 0 && HandleTypedChar();
    DrawName();
    const bool returned = UpdateMenuLabel();
    if (returned || storeRequested) StoreEntry();
}
