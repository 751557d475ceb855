/*
 * Checks the saved table of ten scores: where a run's score lands, which date it gets, how stored
 * entries are read and corrected, and how the difficulty modes keep apart. Tests usually put
 * entries in the store, flush and reopen it, call ScoreTable, and then compare the shared config
 * or the reopened store with what they expect. Entry dates follow the local time zone, so the
 * fixture sets UTC for each test and puts the process's own zone back afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "OverlayTestSupport.h"
#include "TestSupport.h"
#include "app/Difficulty.h"
#include "app/ScoreTable.h"

namespace {

using Entry = std::array<int, 4>;

// 2014-03-09 20:00:00 UTC.
constexpr std::time_t kEvening = 1394395200;
// The fields are score, year, month and day. The year differs from that of kEvening, so an entry
// that was already there can be told from one the test has just made.
constexpr Entry kOldDate{0, 2013, 1, 1};

// The four keys of entry i, built from the naming rule rather than taken from the game; a mode
// other than Normal puts its prefix before them.
std::array<std::string, 4> keysOf(int i, const std::string& prefix = "") {
    // Entry 4 gets a4 for the score, a14 for the year, a140 for the month and a141 for the day.
    // For i from 0 to 9 the four forms never collide.
    const std::string n = std::to_string(i);
    return {prefix + "a" + n, prefix + "a" + std::to_string(10 + i), prefix + "a1" + n + "0",
            prefix + "a1" + n + "1"};
}

class HighScoreTest : public overlay::OverlayTest {
  protected:
    void SetUp() override {
        OverlayTest::SetUp();
        const char* tz = std::getenv("TZ");
        // The text is copied because the pointer from getenv may no longer be valid once setenv
        // has changed the variable.
        savedTz = tz ? tz : "";
        // An unset TZ and an empty one are different settings, and savedTz is empty for both, so
        // this flag decides which one TearDown restores.
        hadTz = tz != nullptr;
        setZone("UTC0");
    }
    void TearDown() override {
        if (hadTz) {
            setenv("TZ", savedTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps the zone it last read, so a changed TZ is followed by tzset here and
        // in setZone.
        tzset();
        OverlayTest::TearDown();
    }
    static void setZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

    // Store the scores as the ten entries, best first, all dated kOldDate; flushed to the file.
    void seed(const std::vector<int>& scores) {
        // Only the given scores are written; with fewer than ten, the keys of the remaining
        // entries stay absent.
        for (size_t i = 0; i < scores.size(); ++i) {
            const auto keys = keysOf(static_cast<int>(i));
            Entry entry = kOldDate;
            entry[0] = scores[i];
            for (int f = 0; f < 4; ++f) store().setInteger(keys[f], entry[f]);
        }
        store().flush();
        reopenStore();
    }

    // The ten entries as the file holds them; -1 marks a missing key.
    std::vector<Entry> stored() {
        reopenStore();
        std::vector<Entry> entries;
        for (int i = 0; i < 10; ++i) {
            const auto keys = keysOf(i);
            Entry entry{};
            // No score or date in these tests is -1, so the default cannot be mistaken for a
            // stored value.
            for (int f = 0; f < 4; ++f) entry[f] = store().getInteger(keys[f], -1);
            entries.push_back(entry);
        }
        return entries;
    }

    std::string savedTz;
    bool hadTz = false;
};

// One run against one table. The scores in before may be fewer than ten, and after is left empty
// when the score is not entered.
struct InsertionCase {
    const char* name;
    std::vector<int> before;
    int score;
    // The ten scores afterwards, and where the new entry landed (-1: not entered).
    std::vector<int> after;
    int newIndex;
};

class HighScoreInsertion : public HighScoreTest, public testing::WithParamInterface<InsertionCase> {};

TEST_P(HighScoreInsertion, OrdersCapsAndDatesTheTable) {
    const InsertionCase& c = GetParam();
    seed(c.before);
    config().scoreValue = c.score;
    ScoreTable::enterRunScore(kEvening);

    const std::vector<Entry> file = stored();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const bool seeded = i < static_cast<int>(c.before.size());
        // This branch has to end with continue, because after is empty for a refused score and
        // must not be indexed.
        if (c.newIndex < 0) {
            // Nothing written: the file holds exactly what was seeded.
            Entry seededEntry = kOldDate;
            seededEntry[0] = seeded ? c.before[i] : -1;
            // Entries that were not seeded must still have no keys at all; zeros written there
            // would count as a change.
            EXPECT_EQ(file[i], (seeded ? seededEntry : Entry{-1, -1, -1, -1}));
            continue;
        }
        EXPECT_EQ(file[i][0], c.after[i]);
        // An entered score has to show both in the file and in the table held in memory.
        EXPECT_EQ(config().scoreList[i][0], c.after[i]);
        // In TieGoesBelowOlderEntries the new 300 lands at index 3: entries 0 to 2 keep the old
        // date, entry 3 gets 2014-3-9, and entries 4 to 9 are written as zeros.
        const Entry expectedDate = i == c.newIndex  ? Entry{0, 2014, 3, 9}
                                   : c.after[i] > 0 ? kOldDate
                                                    : Entry{0, 0, 0, 0};
        for (int f = 1; f < 4; ++f) EXPECT_EQ(file[i][f], expectedDate[f]) << "field " << f;
    }
}

const std::vector<int> kZeros(10, 0);

// A score must be greater than the tenth to enter. With a tenth of 1000, another 1000 is refused,
// while 1001 goes in at index 4 and pushes the last 1000 out. A zero on an empty table is refused
// by the same rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreInsertion,
    testing::Values(
        InsertionCase{"EmptyStoreZeroScore", {}, 0, {}, -1},
        InsertionCase{"EmptyStoreFirstRun", {}, 500, {500, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        InsertionCase{
            "TieGoesBelowOlderEntries", {500, 300, 300}, 300, {500, 300, 300, 300, 0, 0, 0, 0, 0, 0}, 3},
        InsertionCase{"NewBestOnTop", {500, 300}, 501, {501, 500, 300, 0, 0, 0, 0, 0, 0, 0}, 0},
        InsertionCase{"EqualToTenthIsNotEntered",
                      {5000, 4000, 3000, 2000, 1000, 1000, 1000, 1000, 1000, 1000},
                      1000,
                      {},
                      -1},
        InsertionCase{"JustAboveTenthMovesUpPastSmallerScores",
                      {5000, 4000, 3000, 2000, 1000, 1000, 1000, 1000, 1000, 1000},
                      1001,
                      {5000, 4000, 3000, 2000, 1001, 1000, 1000, 1000, 1000, 1000},
                      4},
        InsertionCase{"FullTableDropsTheLowest",
                      {10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
                      99,
                      {99, 10, 9, 8, 7, 6, 5, 4, 3, 2},
                      0}),
    [](const testing::TestParamInfo<InsertionCase>& info) { return info.param.name; });

TEST_F(HighScoreTest, StoredEntriesSurviveWhenTheTableWasNeverLoaded) {
    seed({800, 600});
    ASSERT_EQ(config().scoreList[0][0], 0);  // never loaded in this run of the program
    // The table in memory is all zeros here. Ranking 700 against it would put it first and lose
    // 800 and 600, so the stored entries have to be taken into account.
    config().scoreValue = 700;
    ScoreTable::enterRunScore(kEvening);
    const std::vector<Entry> file = stored();
    EXPECT_EQ(file[0][0], 800);
    EXPECT_EQ(file[1][0], 700);
    EXPECT_EQ(file[2][0], 600);
}

// Every key its own value, each a date that exists.
Entry distinctEntry(int i) {
    // For i = 9 this is a score of 901 on 2009-10-19. Months run from 1 to 10 and days from 10 to
    // 19, so loading finds nothing to clamp.
    return {100 * i + 1, 2000 + i, 1 + i, 10 + i};
}

TEST_F(HighScoreTest, LoadReadsAllFortyKeysBack) {
    for (int i = 0; i < 10; ++i) {
        const auto keys = keysOf(i);
        for (int f = 0; f < 4; ++f) store().setInteger(keys[f], distinctEntry(i)[f]);
    }
    store().flush();
    reopenStore();
    ScoreTable::load();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(config().scoreList[i], distinctEntry(i)) << i;
}

TEST_F(HighScoreTest, DatesThatCannotBeAreClampedToTheNearestThatCanAndLogged) {
    // Years are held to 1970 to 9999 and months to 1 to 12, and the last day depends on both: 29
    // February becomes the 28th in 2023, while in 2024 the 30th becomes the 29th. The lowest int
    // is written as a subtraction because 2147483648 does not fit an int.
    const struct {
        Entry stored;
        Entry loaded;
    } cases[] = {
        {{500, 2026, 13, 5}, {500, 2026, 12, 5}},
        {{500, 2026, 0, 0}, {500, 2026, 1, 1}},
        {{500, 2023, 2, 29}, {500, 2023, 2, 28}},
        {{500, 2024, 2, 30}, {500, 2024, 2, 29}},
        {{500, -2147483647 - 1, 4, 31}, {500, 1970, 4, 30}},
        {{500, 99999, 12, 31}, {500, 9999, 12, 31}},
        {{0, 77, 99, 99}, {0, 77, 99, 99}},  // an empty slot has no date to check
    };
    for (const auto& c : cases) {
        const auto keys = keysOf(4);
        for (int f = 0; f < 4; ++f) store().setInteger(keys[f], c.stored[f]);
        store().flush();
        reopenStore();
        // The capture starts after the store is reopened, so it holds what load itself logs.
        testsupport::LogCapture log;
        ScoreTable::load();
        EXPECT_EQ(config().scoreList[4], c.loaded) << c.stored[1] << "-" << c.stored[2] << "-" << c.stored[3];
        // A field is logged only when it was changed: 2026-13-5 is wrong in the month alone, so
        // year and day expect no line. The " = " in the text keeps a14 from matching a140 or a141.
        EXPECT_EQ(log.linesWith("saved progress: a14 = "), c.stored[1] != c.loaded[1] ? 1u : 0u);
        EXPECT_EQ(log.linesWith("saved progress: a141 = "), c.stored[3] != c.loaded[3] ? 1u : 0u);
    }
}

// An older version kept one table under the plain keys, and as its best the highest level total,
// which no entry holds. Its table is Normal's; the best becomes the table's top.
TEST_F(HighScoreTest, OlderRankingsCountAsNormalsAndEachModeKeepsItsOwn) {
    seed({6790, 4045});
    store().setInteger("maxScore", 8825);
    store().flush();
    reopenStore();
    // The stored best has to be in the config first, since loadAtLaunch is what compares it with
    // the table.
    config().readData();
    ASSERT_EQ(config().maxScore, 8825);
    testsupport::LogCapture log;
    ScoreTable::loadAtLaunch();
    EXPECT_EQ(config().scoreList[0], (Entry{6790, 2013, 1, 1}));
    EXPECT_EQ(config().scoreList[1], (Entry{4045, 2013, 1, 1}));
    EXPECT_EQ(config().maxScore, 6790);
    EXPECT_EQ(
        log.linesWith("saved progress: maxScore = 8825 is not the rankings' best; their best, 6790, is used"),
        1u);

    // Choosing a mode also brings in its table and best, with no separate load.
    Difficulty::choose(Difficulty::Mode::Easy);
    EXPECT_EQ(config().scoreList[0], (Entry{0, 0, 0, 0})) << "Easy starts with a table of its own";
    EXPECT_EQ(config().maxScore, 0);
    config().scoreValue = 500;
    ScoreTable::enterRunScore(kEvening);
    EXPECT_EQ(config().maxScore, 500);
    reopenStore();
    EXPECT_EQ(store().getInteger(keysOf(0, "easy.")[0], -1), 500);
    // The Easy run must not create entries for Hard, so that key is still missing.
    EXPECT_EQ(store().getInteger(keysOf(0, "hard.")[0], -1), -1);

    Difficulty::choose(Difficulty::Mode::Normal);
    EXPECT_EQ(stored()[0], (Entry{6790, 2013, 1, 1})) << "Normal's table is untouched by an Easy run";
    EXPECT_EQ(config().scoreList[1][0], 4045);
    EXPECT_EQ(config().maxScore, 6790);
    testsupport::LogCapture quiet;
    // The best now equals the top entry, so a second launch load has nothing to correct.
    ScoreTable::loadAtLaunch();
    EXPECT_TRUE(quiet.lines().empty()) << "a best that is the table's top says nothing";
}

TEST_F(HighScoreTest, MissingKeysLoadAsEmptySlots) {
    // A leftover entry is planted so that the test fails if load merely skips keys it cannot find.
    config().scoreList[3] = {7, 7, 7, 7};
    ScoreTable::load();
    for (const Entry& entry : config().scoreList) EXPECT_EQ(entry, (Entry{0, 0, 0, 0}));
}

struct ZoneCase {
    const char* name;
    // In this form of TZ the sign is reversed: EAST-10 is ten hours ahead of UTC, so 20:00 on the
    // 9th is 06:00 on the 10th there, and WEST+10 is ten hours behind, at 10:00 on the 9th.
    const char* zone;
    int day;
};

class HighScoreDate : public HighScoreTest, public testing::WithParamInterface<ZoneCase> {};

// The same instant falls on different days east and west of Greenwich; the entry takes the local one.
TEST_P(HighScoreDate, UsesTheLocalCalendarDate) {
    // This replaces the UTC that SetUp chose, and must come before the score is entered, when the
    // date is worked out.
    setZone(GetParam().zone);
    config().scoreValue = 10;
    ScoreTable::enterRunScore(kEvening);
    EXPECT_EQ(config().todayYear, 2014);
    EXPECT_EQ(config().todayMonth, 3);
    EXPECT_EQ(config().todayDay, GetParam().day);
    EXPECT_EQ(stored()[0], (Entry{10, 2014, 3, GetParam().day}));
}

INSTANTIATE_TEST_SUITE_P(Zones, HighScoreDate,
                         testing::Values(ZoneCase{"Greenwich", "UTC0", 9}, ZoneCase{"East", "EAST-10", 10},
                                         ZoneCase{"West", "WEST+10", 9}),
                         [](const testing::TestParamInfo<ZoneCase>& info) { return info.param.name; });

TEST_F(HighScoreTest, TheDateIsTakenEvenWhenTheScoreIsNotEntered) {
    // Zero does not beat the empty tenth place, so no entry is made, yet the config still receives
    // the day of the run.
    config().scoreValue = 0;
    ScoreTable::enterRunScore(kEvening);
    EXPECT_EQ(config().todayYear, 2014);
    EXPECT_EQ(config().todayDay, 9);
}

}  // namespace
