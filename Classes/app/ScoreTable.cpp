#include "app/ScoreTable.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/Config.h"
#include "app/Difficulty.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace {

constexpr int kEntries = 10;
constexpr int kFields = 4;

// Store keys of each entry's score, year, month and day, best entry first, as Normal's table
// keeps them; the other modes' tables put their prefix before them.
constexpr const char* kKeys[kEntries][kFields] = {
    {"a0", "a10", "a100", "a101"}, {"a1", "a11", "a110", "a111"}, {"a2", "a12", "a120", "a121"},
    {"a3", "a13", "a130", "a131"}, {"a4", "a14", "a140", "a141"}, {"a5", "a15", "a150", "a151"},
    {"a6", "a16", "a160", "a161"}, {"a7", "a17", "a170", "a171"}, {"a8", "a18", "a180", "a181"},
    {"a9", "a19", "a190", "a191"},
};

constexpr int kScore = 0;
constexpr int kYear = 1;
constexpr int kMonth = 2;
constexpr int kDay = 3;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;

// month must be 1 to 12, since it indexes kDays directly. Century years are leap only when
// divisible by 400: February has 29 days in 2000 but 28 in 1900.
int daysIn(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// An entry's date brought to one that exists; empty entries carry no date to check.
void keepDatePossible(std::array<int, kFields>& entry, const std::array<std::string, kFields>& keys) {
    if (entry[kScore] <= 0)
        return;
    entry[kYear] = Config::clampSaved(keys[kYear], entry[kYear], kFirstYear, kLastYear);
    entry[kMonth] = Config::clampSaved(keys[kMonth], entry[kMonth], 1, 12);
    entry[kDay] = Config::clampSaved(keys[kDay], entry[kDay], 1, daysIn(entry[kYear], entry[kMonth]));
}
constexpr int kLast = kEntries - 1;

// The highest score of the table, 0 when it is empty; the top entry of every table the game wrote.
int bestOf(const std::array<std::array<int, kFields>, kEntries>& list) {
    int best = 0;
    for (const auto& entry : list) best = std::max(best, entry[kScore]);
    return best;
}

}  // namespace

std::optional<ScoreTable::Date> ScoreTable::fixedDate;

void ScoreTable::fixDate(int year, int month, int day) {
    fixedDate = Date{year, month, day};
}

std::array<std::string, kFields> ScoreTable::keysOf(int entry) {
    const std::string prefix = Difficulty::row(Difficulty::current()).rankingPrefix;
    std::array<std::string, kFields> keys;
    for (int f = 0; f < kFields; ++f) keys[f] = prefix + kKeys[entry][f];
    return keys;
}

void ScoreTable::load() {
    Config& c = *Config::sharedConfig();
    engine::KeyValueStore& kv = engine::KeyValueStore::instance();
    for (int i = 0; i < kEntries; ++i) {
        const std::array<std::string, kFields> keys = keysOf(i);
        for (int f = 0; f < kFields; ++f) c.scoreList[i][f] = kv.getInteger(keys[f], 0);
        keepDatePossible(c.scoreList[i], keys);
    }
    c.maxScore = bestOf(c.scoreList);
}

void ScoreTable::loadAtLaunch() {
    Config& c = *Config::sharedConfig();
    const int saved = c.maxScore;
    load();
    if (saved != c.maxScore)
        engine::log("saved progress: maxScore = %d is not the rankings' best; their best, %d, is used", saved,
                    c.maxScore);
}

void ScoreTable::enterRunScore() {
    enterRunScore(std::time(nullptr));
}

void ScoreTable::enterRunScore(std::time_t now) {
    Config& c = *Config::sharedConfig();
    takeDate(now);
    // Start from the stored table: the leaderboard may never have been opened in this run.
    load();
    auto& list = c.scoreList;
    if (c.scoreValue <= list[kLast][kScore])
        return;
    list[kLast] = {c.scoreValue, c.todayYear, c.todayMonth, c.todayDay};
    // One pass carries the new entry up; a tie stays below the older entry.
    for (int i = kLast; i > 0; --i) {
        if (list[i][kScore] > list[i - 1][kScore])
            std::swap(list[i], list[i - 1]);
    }
    c.maxScore = bestOf(list);
    store();
}

void ScoreTable::store() {
    const Config& c = *Config::sharedConfig();
    engine::KeyValueStore& kv = engine::KeyValueStore::instance();
    for (int i = 0; i < kEntries; ++i) {
        const std::array<std::string, kFields> keys = keysOf(i);
        for (int f = 0; f < kFields; ++f) kv.setInteger(keys[f], c.scoreList[i][f]);
    }
    kv.flush();
}

void ScoreTable::takeDate(std::time_t now) {
    Config& c = *Config::sharedConfig();
    if (fixedDate) {
        c.todayYear = fixedDate->year;
        c.todayMonth = fixedDate->month;
        c.todayDay = fixedDate->day;
        return;
    }
    std::tm local{};
    if (!localtime_r(&now, &local)) {
        engine::log("ScoreTable: the time %lld has no local date; the run is dated 0",
                    static_cast<long long>(now));
        c.todayYear = c.todayMonth = c.todayDay = 0;
        return;
    }
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    c.todayYear = local.tm_year + 1900;
    c.todayMonth = local.tm_mon + 1;
    c.todayDay = local.tm_mday;
}
