#include "screens/name_entry_screen.h"

#include <string_view>

#include "flow/screen_flow.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "replay/recorder.h"
#include "scores/score_tables.h"
#include "scores/settings_file.h"
#include "state/game_state.h"

namespace {

constexpr size_t kLongestName = 10;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kFirstNameCharacter = ' ';
constexpr uint8_t kLastNameCharacter = 'z';
// Every character a name takes, in the order the controller turns through
// them: letters and digits first, the rest after.
constexpr std::string_view kArcadeCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`";
static_assert(kArcadeCharacters.size() == kLastNameCharacter - kFirstNameCharacter + 1);

int32_t TextTop() { return game.gfx.logoY + SpriteHeight(game.gfx.logo); }

void DrawTexts() {
    const int32_t t = TextTop();
    DrawTexturedSprite(game.gfx.logo, game.gfx.logoX, game.gfx.logoY, 255);
    DrawBigText(-1, t + 16, "CONGRATULATION", 255);
    DrawSmallText(-1, t + 48, "you set a new top score", 255);
    DrawSmallText(-1, t + 184, "please type in your name", 255);
}

// Enter starts the way back to the title, but only while there is an entry
// to store. Returns whether a store was requested. A typed character settles
// the one the controller was choosing.
bool HandleTypedChar(uint8_t typed) {
    game.screens.nameChoosing = 0;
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

// Up and Down turn the character under the cursor; on a free place the
// first turn puts one there: the first of them going up, the last going
// down.
void TurnCharacter(int32_t direction) {
    std::string& name = game.screens.NameBuffer;
    const auto count = static_cast<int32_t>(kArcadeCharacters.size());
    if (game.screens.nameChoosing == 0) {
        if (name.size() >= kLongestName) return;
        name.push_back(kArcadeCharacters[direction > 0 ? 0 : static_cast<size_t>(count - 1)]);
        game.screens.nameChoosing = 1;
        return;
    }
    const auto at = static_cast<int32_t>(kArcadeCharacters.find(name.back()));
    name.back() = kArcadeCharacters[static_cast<size_t>((at + direction + count) % count)];
}

// The controller spells the name the arcade way: Up and Down choose the
// character under the cursor, Right moves on to the next place, Left goes
// back as Backspace does and A stores the name as Enter does. Returns
// whether a store was requested.
bool HandleController() {
    switch (game.passEvent) {
        case kEventPadUp: TurnCharacter(+1); return false;
        case kEventPadDown: TurnCharacter(-1); return false;
        case kEventPadRight: game.screens.nameChoosing = 0; return false;
        case kEventPadLeft: return HandleTypedChar(kBackspace);
        case kEventPadA: return HandleTypedChar(kEnter);
        default: return false;
    }
}

// While the controller chooses a character, the cursor stands under it,
// dimmer, so the character reads on it.
void DrawChoosing(const std::string& name, int32_t y) {
    const std::string settled = name.substr(0, name.size() - 1);
    const int32_t x = (game.surfaceWidth - BigTextWidth(name)) / 2 + BigTextWidth(settled);
    const std::string cursor(1, kCursorCharacter);
    DrawBigText(Jitter(x), Jitter(y), cursor, StepPulse(game.gfx.blinkPulse) / 3);
    DrawBigText(-1, y, name, 255);
}

void DrawName() {
    const std::string& name = game.screens.NameBuffer;
    const int32_t y = TextTop() + 112;
    if (game.screens.nameCursor != 0 && game.screens.nameChoosing != 0 && !name.empty()) {
        DrawChoosing(name, y);
        return;
    }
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

// Departure: save-after-top-score. A stored top score is saved at once, not only at exit.
// Row 100 takes the new entry, and ranking moves it into place.
void StoreEntry() {
    game.screens.nameChoosing = 0;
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
    NoteStoredEntry(slot.entryName, slot.entryScore, slot.entryChapter, slot.entryDate);
    RankScoreTable(game.gameMode);
    current.entryDate = 0;
    // A new top score is worth more than the wait until exit: saved now, it
    // survives a crash or a power cut later in the session. When it cannot
    // be saved, the player is told at once, beside the new row.
    if (!SaveSettings()) ShowFailedSave();
}

}  // namespace

void NameEntryScreen() {
    DrawTexts();
    const uint8_t typed = game.TypedChar;
    game.TypedChar = 0;
    const bool typedStore = typed != 0 && HandleTypedChar(typed);
    const bool storeRequested = HandleController() || typedStore;
    DrawName();
    const bool returned = UpdateMenuLabel();
    if (returned || storeRequested) StoreEntry();
}
