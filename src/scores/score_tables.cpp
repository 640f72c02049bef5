#include "scores/score_tables.h"

#include <cstdio>
#include <utility>

#include "gfx/animated.h"
#include "platform/platform.h"
#include "scores/status_texts.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kRowsPerPage = 10;
constexpr int32_t kFreshAlpha = 120;
constexpr int64_t kSecondsPerDay = 86400;

struct CivilDate {
    int64_t year;
    int64_t month;
    int64_t day;
};

// Days since 1970-01-01 to a proleptic Gregorian date, for negative days too.
CivilDate CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Pads on the left to the width; a longer text keeps only its first
// characters, so a column never pushes the rest of the line out of place.
std::string FitRight(const std::string& text, size_t width) {
    if (text.size() >= width) return text.substr(0, width);
    return std::string(width - text.size(), ' ') + text;
}

std::string FitLeft(const std::string& text, size_t width) {
    if (text.size() >= width) return text.substr(0, width);
    return text + std::string(width - text.size(), ' ');
}

void SwapStoredFields(ScoreEntry& first, ScoreEntry& second) {
    std::swap(first.entryName, second.entryName);
    std::swap(first.entryScore, second.entryScore);
    std::swap(first.entryDate, second.entryDate);
    std::swap(first.entryChapter, second.entryChapter);
}

void RefreshRow(ScoreTable& table, int32_t row) {
    ScoreEntry& entry = table[row];
    entry.displayLine = ScoreDisplayLine(row, entry);
    entry.displayAlpha = kFreshAlpha;
    entry.displayTick = static_cast<uint32_t>(Now());
    if (entry.entryDate == table[0].entryDate) game.ScorePage = kRowsPerPage * ((row - 1) / kRowsPerPage);
}

}  // namespace

DateParts BreakDownDateForm(int32_t dateStamp) {
    const int64_t stamp = dateStamp;
    int64_t days = stamp / kSecondsPerDay;
    if (stamp % kSecondsPerDay < 0) --days;
    const int64_t second = stamp - days * kSecondsPerDay;
    const CivilDate date = CivilFromDays(days);
    return {static_cast<int32_t>(date.year),        static_cast<int32_t>(date.month),
            static_cast<int32_t>(date.day),         static_cast<int32_t>(second / 3600),
            static_cast<int32_t>(second / 60 % 60), static_cast<int32_t>(second % 60)};
}

std::string FormatDateForm(int32_t dateStamp) {
    const DateParts date = BreakDownDateForm(dateStamp);
    char text[80];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d:%02d", date.day, date.month, date.year % 100, date.hour,
                  date.minute, date.second);
    return text;
}

std::string ScoreDisplayLine(int32_t row, const ScoreEntry& entry) {
    std::string line = FitRight(std::to_string(row), 3) + ". ";
    line += FitLeft(entry.entryName, 10) + " ";
    line += FitRight(std::to_string(entry.entryScore), 6) + " ";
    line += FitRight(std::to_string(entry.entryChapter), 3) + " ";
    return line + FormatDateForm(entry.entryDate) + " ";
}

// Deliberately the plain all-pairs exchange, not a library sort: the order it
// leaves equal scores in is part of how tables look and merge everywhere.
void ExchangeSortRows(std::span<ScoreEntry> rows) {
    for (ScoreEntry& first : rows) {
        for (ScoreEntry& second : rows) {
            if (first.entryScore > second.entryScore) SwapStoredFields(first, second);
        }
    }
}

ScoreTable& CurrentScoreTable() { return game.scores.ScoreTables[static_cast<size_t>(game.gameMode)]; }

void RankScoreTable(int32_t gameMode) {
    if (gameMode < 0 || gameMode >= kScoreTableCount) return;
    PresetHighlightPulse();
    ScoreTable& table = game.scores.ScoreTables[gameMode];
    ExchangeSortRows(std::span<ScoreEntry>(table).subspan(1, kRankedRows));
    for (int32_t row = 1; row <= kRankedRows; ++row) RefreshRow(table, row);
    game.scores.StatusText = kStatusOnlineSubmit;
}
