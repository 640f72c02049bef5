#include "scores/score_tables.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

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
void AppendRight(std::string& line, std::string_view text, size_t width) {
    if (text.size() < width) line.append(width - text.size(), ' ');
    line.append(text.substr(0, width));
}

void AppendLeft(std::string& line, std::string_view text, size_t width) {
    line.append(text.substr(0, width));
    if (text.size() < width) line.append(width - text.size(), ' ');
}

struct NumberText {
    char digits[16];
    std::string_view text;
};

NumberText TextOf(int32_t value) {
    NumberText number;
    const std::to_chars_result end = std::to_chars(std::begin(number.digits), std::end(number.digits), value);
    number.text = std::string_view(number.digits, static_cast<size_t>(end.ptr - number.digits));
    return number;
}

// Stored fields only: the display fields stay with their row.
struct StoredFields {
    std::string name;
    int32_t score = 0;
    int32_t date = 0;
    int32_t chapter = 0;
};

StoredFields TakeStoredFields(ScoreEntry& entry) {
    return {std::move(entry.entryName), entry.entryScore, entry.entryDate, entry.entryChapter};
}

void PutStoredFields(StoredFields& fields, ScoreEntry& entry) {
    entry.entryName = std::move(fields.name);
    entry.entryScore = fields.score;
    entry.entryDate = fields.date;
    entry.entryChapter = fields.chapter;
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

namespace {

// Writes the date form, dd-mm-yy hh:mm:ss, into `text`; returns its length.
int WriteDateForm(int32_t dateStamp, char (&text)[80]) {
    const DateParts date = BreakDownDateForm(dateStamp);
    const int32_t parts[] = {date.day, date.month, date.year % 100, date.hour, date.minute, date.second};
    const char separators[] = "-- ::";  // and the closing zero after the seconds
    for (size_t i = 0; i < std::size(parts); ++i) {
        // Every part of a 32-bit date stamp has two digits; anything else
        // would still print as printf prints it.
        if (parts[i] < 0 || parts[i] > 99) {
            return std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d:%02d", date.day, date.month,
                                 date.year % 100, date.hour, date.minute, date.second);
        }
        text[3 * i] = static_cast<char>('0' + parts[i] / 10);
        text[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
        text[3 * i + 2] = separators[i];
    }
    return 17;
}

}  // namespace

std::string ScoreDisplayLine(int32_t row, const ScoreEntry& entry) {
    char date[80];
    const int dateLength = WriteDateForm(entry.entryDate, date);
    std::string line;
    line.reserve(48);
    AppendRight(line, TextOf(row).text, 3);
    line += ". ";
    AppendLeft(line, entry.entryName, 10);
    line += ' ';
    AppendRight(line, TextOf(entry.entryScore).text, 6);
    line += ' ';
    AppendRight(line, TextOf(entry.entryChapter).text, 3);
    line += ' ';
    line.append(date, static_cast<size_t>(dateLength));
    line += ' ';
    return line;
}

// Deliberately the plain all-pairs exchange, not a library sort: the order it
// leaves equal scores in is part of how tables look and merge everywhere.
// The exchange runs over the scores and the rows' places alone; the stored
// fields then move once each into the order it left, instead of at every
// exchange.
void ExchangeSortRows(std::span<ScoreEntry> rows) {
    const size_t count = rows.size();
    std::vector<int32_t> scores(count);
    std::vector<size_t> from(count);
    for (size_t i = 0; i < count; ++i) {
        scores[i] = rows[i].entryScore;
        from[i] = i;
    }
    for (size_t first = 0; first < count; ++first) {
        // Row `first` holds one row after another through the sweep; the
        // exchange is written without a branch, as half of them go each way.
        int32_t held = scores[first];
        size_t heldFrom = from[first];
        for (size_t second = 0; second < count; ++second) {
            const int32_t other = scores[second];
            const size_t otherFrom = from[second];
            const bool exchange = held > other;
            scores[second] = exchange ? held : other;
            from[second] = exchange ? heldFrom : otherFrom;
            held = exchange ? other : held;
            heldFrom = exchange ? otherFrom : heldFrom;
        }
        scores[first] = held;
        from[first] = heldFrom;
    }
    std::vector<StoredFields> stored(count);
    for (size_t i = 0; i < count; ++i) stored[i] = TakeStoredFields(rows[i]);
    for (size_t i = 0; i < count; ++i) PutStoredFields(stored[from[i]], rows[i]);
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
