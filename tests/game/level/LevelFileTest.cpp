/*
 * Checks how level files become enemy records and how those records spawn enemies. Tests of single
 * rules write a small file into a temporary resource folder, load it through Config and, where
 * spawning matters, pass showtimes to a LevelManager and read the kinds from enemy_items. Loading
 * appends a boss record with showtime 100, so the list is one longer than the records read.
 * Another test reads the 36 shipped files, and the last plays broken files through to the boss.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "EnemyForcesTestSupport.h"
#include "level/Enemy.h"
#include "level/LevelManager.h"

namespace {

using enemytest::BattleField;

constexpr int kBossTag = 1050;

class LevelFileTest : public BattleField {
  protected:
    // From here on resources come from the temporary folder, so a level has no file until a test
    // writes one.
    void SetUp() override {
        BattleField::SetUp();
        std::filesystem::create_directories(dir.file("XML"));
        engine::FileUtils::instance().setResourceRoot(dir.path());
    }

    // Write the wave file of the level index with the records inside a root element.
    void writeLevel(int level, const std::string& records) const {
        char name[32];
        // Level indexes start at 0 and file numbers at 1, padded to three digits: index 0 gives
        // XML/001.xml and index 35 gives XML/036.xml.
        std::snprintf(name, sizeof name, "XML/%03d.xml", level + 1);
        testsupport::writeFile(
            dir.file(name), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Level>" + records + "</Level>\n");
    }

    // Build the kinds table and read the file of the level, as a battle start does.
    const std::vector<Enemies>& load(int level = 0) const {
        // The level has to be chosen first, because addenemytype reads the file of the current
        // level. The result refers to Config's own list, so read it before loading again.
        Config::sharedConfig()->currentLevel = level;
        Config::sharedConfig()->addenemytype();
        return Config::sharedConfig()->levelEnemies;
    }

    // Kinds of the enemies spawned so far, in spawn order.
    static std::vector<int> spawnedKinds() {
        std::vector<int> kinds;
        for (engine::Ref* unit : enemy_items->objects())
            kinds.push_back(static_cast<Enemy*>(unit)->getMyType());
        return kinds;
    }

    // The battle clock: waves on ticks 1 to 26 of a 27-tick cycle, the boss on tick 106.
    void runBattleClock(LevelManager& spawner) const {
        int wave = 0;
        // Each cycle loads waves 1 to 26 and then spends one tick resetting the counter without
        // loading. Three cycles take 81 ticks, so tick 106 is the 25th of the fourth: it loads
        // wave 25 and then the boss record as well.
        for (int tick = 0; tick < 106;) {
            if (wave <= 25) {
                spawner.loadLevelResource(++wave);
            } else {
                wave = 0;
            }
            if (++tick == 106)
                spawner.loadLevelResource(100);
            // Sixty frames make up the one second between two ticks, in which the spawned enemies
            // move and fire.
            frames(60);
        }
    }

    int errorLines() const { return loggedContaining("Error!"); }

    testsupport::TempDir dir;
};

TEST_F(LevelFileTest, ARecordKeepsTheKeysItLacksFromThePreviousRecord) {
    writeLevel(0, R"(<Data showtime="1" types0="0" types1="3"/><Data showtime="2" types0="1"/>)");
    const std::vector<Enemies>& records = load();
    // Two records from the file and the appended boss make three, while the logged count leaves
    // the boss out.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].mode, "Repeate");
    EXPECT_EQ(records[1].showtime, 2);
    EXPECT_EQ(records[1].types[0], 1);
    // The second record gives no types1, so it keeps the 3 of the record before it.
    EXPECT_EQ(records[1].types[1], 3);
    EXPECT_TRUE(logged("EnemyInfo count=2"));
}

TEST_F(LevelFileTest, KeysGivenAsChildElementsReadLikeAttributes) {
    writeLevel(0, R"(<Data showtime="7" types0="2" types3="4"/>)"
                  R"(<Data><showtime>7</showtime><types0>2</types0><types3>4</types3></Data>)");
    const std::vector<Enemies>& records = load();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].showtime, records[0].showtime);
    EXPECT_EQ(records[1].types, records[0].types);
    EXPECT_EQ(records[1].types[3], 4);
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(LevelFileTest, SlotTwelveIsStoredSilentlyAndNeverSpawns) {
    // Slots 0 to 11 are set to -1, which means empty, so an enemy could only come from slot 12.
    writeLevel(0,
               R"(<Data showtime="1" types0="-1" types1="-1" types2="-1" types3="-1" types4="-1" types5="-1")"
               R"( types6="-1" types7="-1" types8="-1" types9="-1" types10="-1" types11="-1" types12="4"/>)");
    EXPECT_EQ(load()[0].types[12], 4);
    EXPECT_EQ(errorLines(), 0);
    LevelManager spawner(layer);
    spawner.loadLevelResource(1);
    EXPECT_TRUE(spawnedKinds().empty());
}

TEST_F(LevelFileTest, AnUnknownKeyIsLoggedAndTheRecordStillRead) {
    writeLevel(0, R"(<Data showtime="5" speed="fast" types0="3"/>)");
    const std::vector<Enemies>& records = load();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].showtime, 5);
    EXPECT_EQ(records[0].types[0], 3);
    EXPECT_TRUE(logged("Error! speed=fast"));
    // The unknown key costs one log line and nothing else; showtime and types0, on either side of
    // it, are still read.
    EXPECT_EQ(errorLines(), 1);
}

TEST_F(LevelFileTest, RecordsOfOneShowtimeAllFireInFileOrder) {
    writeLevel(0, R"(<Data showtime="4" types0="3" types1="-1"/><Data showtime="9" types0="2"/>)"
                  R"(<Data showtime="4" types0="1" types1="0"/>)");
    load();
    LevelManager spawner(layer);
    spawner.loadLevelResource(4);
    // Both records with showtime 4 fire, in file order and then in slot order: 3 from the first,
    // whose slot 1 is empty, then 1 and 0 from the other. The record for showtime 9 between them
    // stays out.
    EXPECT_EQ(spawnedKinds(), (std::vector<int>{3, 1, 0}));
}

TEST_F(LevelFileTest, TheBossRecordIsAppendedWithTheLastRecordsOtherSlots) {
    writeLevel(0, R"(<Data showtime="1" types0="0" types1="5"/>)");
    // The boss record starts as a copy of the last record and changes only what makes it the boss,
    // so kind 5 in slot 1 spawns along with it.
    const Enemies boss = load().back();
    EXPECT_EQ(boss.mode, "Repeate");
    EXPECT_EQ(boss.showtime, 100);
    EXPECT_EQ(boss.types[0], 12);
    EXPECT_EQ(boss.types[1], 5);
    LevelManager spawner(layer);
    // 100 is the showtime that selects the boss record, not the tick of the battle on which it
    // comes.
    spawner.loadLevelResource(100);
    EXPECT_EQ(spawnedKinds(), (std::vector<int>{12, 5}));
}

TEST_F(LevelFileTest, AFileWithoutRecordsGivesOnlyTheBoss) {
    writeLevel(0, "");
    const std::vector<Enemies>& records = load();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].showtime, 100);
    EXPECT_EQ(records[0].types[0], 12);
    // With no earlier record to copy from, the other slots keep their default of -1 and the boss
    // comes alone.
    EXPECT_EQ(records[0].types[1], -1);
}

TEST_F(LevelFileTest, TheFileNameFollowsTheLevelNumber) {
    const struct {
        int level;
        const char* file;
    } cases[] = {{0, "XML/001.xml"}, {35, "XML/036.xml"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The level's own number is written as the showtime, so the value read back shows which
        // file was opened.
        writeLevel(c.level, "<Data showtime=\"" + std::to_string(c.level + 1) + "\"/>");
        EXPECT_EQ(load(c.level)[0].showtime, c.level + 1);
        EXPECT_TRUE(logged(engine::FileUtils::instance().fullPathForFilename(c.file) + "," + c.file));
    }
}

TEST_F(LevelFileTest, EveryShippedLevelFileReadsCleanly) {
    engine::FileUtils::instance().setResourceRoot(enemytest::shippedResources());
    for (int level = 0; level < 36; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // A new capture for each level ties a bad line to the level named in the trace. The
        // LevelManager is built while it is still running, so anything logged then is checked too.
        testsupport::LogCapture levelLog;
        const size_t records = load(level).size();
        LevelManager spawner(layer);
        // One record would be just the boss, so a shipped file has to supply at least one of its
        // own.
        EXPECT_GT(records, 1u);
        for (const std::string& line : levelLog.lines()) {
            EXPECT_EQ(line.find("Error!"), std::string::npos) << line;
            EXPECT_EQ(line.find("Level record"), std::string::npos) << line;
            EXPECT_EQ(line.find("could not"), std::string::npos) << line;
        }
    }
}

// A broken level file must leave a playable level: clear log lines, the good slots, the boss.
TEST_F(LevelFileTest, ABadLevelFileIsReportedAndTheLevelStillRunsToItsBoss) {
    const struct {
        const char* name;
        std::optional<std::string> records;  // nullopt: no file at all
        std::vector<std::string> logLines;
        std::vector<int> firstTickKinds;
    } cases[] = {
        {"malformed",
         R"(<Data showtime="1" types0="0"></Level>)",
         {"Level file XML/001.xml could not be read or parsed; the level has only its boss"},
         {}},
        {"missing",
         std::nullopt,
         {"Level file XML/001.xml could not be read or parsed; the level has only its boss"},
         {}},
        {"unknown kinds",
         R"(<Data showtime="1" types0="13" types1="-7" types2="0" types3="-1" types4="-1" types5="-1" types6="-1")"
         R"( types7="-1" types8="-1" types9="-1" types10="-1" types11="-1"/>)",
         {"Level record 1 (showtime 1): slot 0 names enemy kind 13, but the level has kinds 0 to 12; the "
          "slot "
          "stays empty",
          "Level record 1 (showtime 1): slot 1 names enemy kind -7, but the level has kinds 0 to 12; the "
          "slot "
          "stays empty"},
         {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The folder belongs to the fixture object and survives TearDown and SetUp, so the file of
        // the case before would still be there. The missing-file case depends on this removal; if
        // there is no file, remove just returns false.
        std::filesystem::remove(dir.file("XML/001.xml"));
        testsupport::LogCapture caseLog;
        if (c.records)
            writeLevel(0, *c.records);
        load();
        LevelManager spawner(layer);
        for (const std::string& line : c.logLines) EXPECT_TRUE(hasLine(caseLog, line)) << line;
        spawner.loadLevelResource(1);
        // In the malformed case the opening record names kind 0 but nothing spawns: a file that
        // fails to parse gives no records at all. With unknown kinds only the bad slots stay
        // empty, and -1 is an empty slot that needs no report.
        EXPECT_EQ(spawnedKinds(), c.firstTickKinds);
        runBattleClock(spawner);
        // However little the file gave, the full clock must bring exactly one boss.
        EXPECT_EQ(childrenTagged(kBossTag).size(), 1u);
    }
}

}  // namespace
