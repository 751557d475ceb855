/*
 * Checks the shared game settings: their starting values, the small helpers that change them, how
 * progress goes to the key-value store and back, and the JSON snapshot of the fields. Each
 * ConfigTest case works on the one Config instance, reset in place before and after it, with a
 * store file in a temporary folder. A restart is imitated by pointing the store at the same file
 * again, resetting Config and calling readData, so only values that reached the file come back.
 * Call order is checked apart from the file, by handing saveData and readData a store that records
 * its calls.
 */
#include "app/Config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "app/ConfigSnapshot.h"
#include "engine/JsonWriter.h"
#include "engine/KeyValueStore.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace {

using engine::KeyValueStore;
using testsupport::LogCapture;
using testsupport::TempDir;

// "prefix0" … "prefix<count-1>".
std::vector<std::string> numbered(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

// Joins the lists end to end and keeps their order and duplicates, which the tests of call order
// and field order depend on.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Every key of the saved progress.
std::set<std::string> allSavedKeys() {
    // 39 keys in all: 8 in the first list, 22 in the four numbered families and 9 in the last
    // list. A newly saved field needs its key here, or the comparisons with the file's keys fail.
    const std::vector<std::string> keys = joined({
        {"maxLevel", "coin", "maxScore", "lifeCount", "boomCount", "bloodCount", "hudunCount", "isFirstGame"},
        numbered("hasBuyPlane", 6),
        numbered("isSelectPlane", 6),
        numbered("hasBuyHuhang", 5),
        numbered("isSelectHuhang", 5),
        {"buyPlaneMax", "buyHuhangMax", "skillLeft", "skillRight", "leftID", "rightID", "isMusic", "isSound",
         "difficulty"},
    });
    // Goes through a set because callers compare which keys exist, not the order in which they
    // were written.
    return {keys.begin(), keys.end()};
}

// The keys held in the store's file, read from its "TYPE KEY VALUE" lines.
std::set<std::string> keysInFile(const std::string& path) {
    // Splits on whitespace, so it relies on each value being a single word. A value with a space
    // in it would shift the type and key of the lines after it.
    std::istringstream lines(testsupport::readFile(path));
    std::set<std::string> keys;
    std::string type, key, value;
    // The header has to be consumed first, or its words would be taken for a type, a key and a
    // value. The text put in value here is overwritten by the loop.
    std::getline(lines, value);  // header line
    while (lines >> type >> key >> value) keys.insert(key);
    return keys;
}

// Records every store call as "OPERATION KEY" (reads add the default they were given).
class RecordingStore : public Config::Store {
  public:
    // Handing back the default makes this store look empty to readData, and putting that default
    // in the record lets a test check it too.
    int getInteger(const std::string& key, int defaultValue) override {
        calls.push_back("getInteger " + key + " " + std::to_string(defaultValue));
        return defaultValue;
    }
    // The value is left out of the record, so tests using this store check the order and the keys
    // but not what was written. The restart tests cover the values.
    void setInteger(const std::string& key, int) override { calls.push_back("setInteger " + key); }
    bool getBool(const std::string& key, bool defaultValue) override {
        calls.push_back("getBool " + key + (defaultValue ? " true" : " false"));
        return defaultValue;
    }
    void setBool(const std::string& key, bool) override { calls.push_back("setBool " + key); }
    void flush() override { calls.push_back("flush"); }

    std::vector<std::string> calls;
};

// Prefixes every name with the operation, e.g. "setBool hasBuyPlane0".
std::vector<std::string> calls(const std::string& operation, const std::vector<std::string>& names,
                               const std::string& suffix = "") {
    // The suffix is appended as it stands and must bring its own leading space: operation
    // "getInteger", name "lifeCount" and suffix " 3" give "getInteger lifeCount 3", the form
    // RecordingStore writes for a read.
    std::vector<std::string> out;
    for (const auto& name : names) out.push_back(operation + " " + name + suffix);
    return out;
}

// Fixture that gives each test construction values and an empty temporary folder for the store. It
// doesn't call readData, so a test that wants the values of a launch has to call it or restart.
class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Points the store at this test's own file before the test can read or save, so nothing
        // carries over from another test's progress.
        KeyValueStore::instance().setFilePath(path);
        Config::resetForTests();
    }
    // Runs before the members are destroyed, so the store has let go of its file by the time the
    // temporary folder goes.
    void TearDown() override {
        Config::resetForTests();
        KeyValueStore::instance().resetForTests();
    }

    // What the next launch of the game reads from the same file.
    void restart() {
        // Setting the path again, even to the same file, drops what the store holds in memory, so
        // values that were set but not flushed are lost as they would be when the process ends.
        KeyValueStore::instance().setFilePath(path);
        // The reset comes before readData so that a field which isn't saved shows its construction
        // value, not what the test left in it.
        Config::resetForTests();
        config.readData();
    }

    // Bound once for the whole test. This works because resetForTests restores the same object and
    // doesn't replace it.
    Config& config = *Config::sharedConfig();
    // Must stay above path, since members are initialised in declaration order and path is built
    // from this folder.
    TempDir dir;
    const std::string path = dir.file("pelagor.store");
};

// One row of a field table: a member pointer picks the field, so a loop can set or check it with
// config.*c.field, and the name tells which row failed.
template <class T>
struct FieldCase {
    const char* name;
    T ConfigFields::*field;
    T expected;
};

// Values before any readData. They can differ from the defaults of a first launch: coin is 0 here,
// but reading an empty store makes it 30000.
const FieldCase<int> constructionInts[] = {
    {"lifeCount", &ConfigFields::lifeCount, 3},     {"boomCount", &ConfigFields::boomCount, 3},
    {"bloodCount", &ConfigFields::bloodCount, 3},   {"hudunCount", &ConfigFields::hudunCount, 3},
    {"shipLife", &ConfigFields::shipLife, 1},       {"scoreValue", &ConfigFields::scoreValue, 0},
    {"killScore", &ConfigFields::killScore, 0},     {"shotSign", &ConfigFields::shotSign, 1},
    {"shipHp", &ConfigFields::shipHp, 5},           {"currentLevel", &ConfigFields::currentLevel, 0},
    {"maxLevel", &ConfigFields::maxLevel, 1},       {"coin", &ConfigFields::coin, 0},
    {"leftID", &ConfigFields::leftID, 1},           {"rightID", &ConfigFields::rightID, 0},
    {"maxScore", &ConfigFields::maxScore, 0},       {"hudunLock", &ConfigFields::hudunLock, 1},
    {"buyPlaneMax", &ConfigFields::buyPlaneMax, 0}, {"buyHuhangMax", &ConfigFields::buyHuhangMax, 0},
    {"weaponLevel", &ConfigFields::weaponLevel, 0}, {"sceneId", &ConfigFields::sceneId, 0},
    {"difficulty", &ConfigFields::difficulty, 1},
};

// The numbered families are sampled, not listed in full: for the escorts, number 0 starts owned
// and selected while the higher numbers start false.
const FieldCase<bool> constructionBools[] = {
    {"skillLeft", &ConfigFields::skillLeft, true},
    {"skillRight", &ConfigFields::skillRight, false},
    {"goOnToShop", &ConfigFields::goOnToShop, false},
    {"hasBuyHuhang0", &ConfigFields::hasBuyHuhang0, true},
    {"hasBuyHuhang1", &ConfigFields::hasBuyHuhang1, false},
    {"isSelectHuhang0", &ConfigFields::isSelectHuhang0, true},
    {"isSelectHuhang4", &ConfigFields::isSelectHuhang4, false},
    {"hasBuyPlane0", &ConfigFields::hasBuyPlane0, false},
    {"isSelectPlane0", &ConfigFields::isSelectPlane0, false},
    {"isMusic", &ConfigFields::isMusic, true},
    {"isSound", &ConfigFields::isSound, true},
    {"isFirstGame", &ConfigFields::isFirstGame, true},
    {"resetScoreOnStart", &ConfigFields::resetScoreOnStart, false},
    {"dialogOpen", &ConfigFields::dialogOpen, false},
    {"tapToFirstTask", &ConfigFields::tapToFirstTask, false},
};

// Shared by the tests of the first state and of the reset. It leaves out itemTypes, which the
// constructor fills, so callers check that table themselves.
void expectConstructionValues(const Config& config) {
    for (const auto& c : constructionInts) EXPECT_EQ(config.*c.field, c.expected) << c.name;
    for (const auto& c : constructionBools) EXPECT_EQ(config.*c.field, c.expected) << c.name;
    EXPECT_FLOAT_EQ(config.bulletDamage, 10.0f);
    EXPECT_FLOAT_EQ(config.bossShotAngle, 0.0f);
    EXPECT_EQ(config.packTouchRect, engine::Rect(30, 244, 480, 430));
    EXPECT_EQ(config.shipPosition, engine::Vec2(0, 0));
    EXPECT_TRUE(config.levelEnemies.empty());
    EXPECT_TRUE(config.enemyTypes.empty());
    EXPECT_EQ(config.gameLayer, nullptr);
    EXPECT_EQ(config.pageTitle, nullptr);
    // A value-initialised array is four zeros, so this demands that no score row holds anything
    // yet.
    for (const auto& entry : config.scoreList) EXPECT_EQ(entry, (std::array<int, 4>{}));
}

// SetUp has reset Config but nothing has been read from the store, so these are the bare
// construction values.
TEST_F(ConfigTest, StartsAtItsConstructionValues) {
    expectConstructionValues(config);
}

TEST_F(ConfigTest, ConstructorFillsTheKindAndPriceTables) {
    // Only coins count in the run's score.
    const struct {
        const char* sprite;
        int moveType;
        int score;
        int gold;
    } items[] = {{"I01.png", 0, 0, 0}, {"I04.png", 0, 0, 0}, {"I03.png", 0, 0, 0},
                 {"I02.png", 0, 0, 0}, {"I05.png", 0, 0, 0}, {"IG1.png", 5, 220, 30}};
    // An assertion that ends the test on failure, because the loop below indexes itemTypes by the
    // length of the expected table.
    ASSERT_EQ(config.itemTypes.size(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
        const ItemType& kind = config.itemTypes[i];
        // The type number is the position in the table, not the number in the sprite name: I04.png
        // is type 1 and I03.png is type 2. Reordering the table would change what each type number
        // means.
        EXPECT_EQ(kind.type, static_cast<int>(i));
        EXPECT_EQ(kind.spriteName, items[i].sprite) << i;
        EXPECT_EQ(kind.hp, 1) << i;
        EXPECT_EQ(kind.moveType, items[i].moveType) << i;
        EXPECT_EQ(kind.score, items[i].score) << i;
        EXPECT_EQ(kind.gold, items[i].gold) << i;
    }
    using Packs = std::array<std::array<int, 2>, 4>;
    // The price and count tables share their shape, four rows of two packs, so the same pair of
    // indices finds a pack in both: row 0 has counts 1 and 3 with prices 3000 and 7000.
    EXPECT_EQ(config.skillPackPrice, (Packs{{{3000, 7000}, {2500, 3500}, {2000, 3000}, {2000, 3000}}}));
    EXPECT_EQ(config.skillPackCount, (Packs{{{1, 3}, {1, 3}, {1, 3}, {1, 3}}}));
    EXPECT_EQ(config.huhangPrice, (std::array<int, 3>{6000, 12000, 22000}));
    EXPECT_EQ(config.pauseSkillPrice, (std::array<int, 3>{2500, 2000, 2000}));
    EXPECT_EQ(config.planeRate, (std::array<float, 6>{0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.8f}));
    EXPECT_EQ(config.huhangRate, (std::array<float, 5>{0.0f, 0.2f, 0.3f, 0.4f, 0.6f}));
}

TEST_F(ConfigTest, ResetForTestsRestoresConstructionValues) {
    // Dirties fields of different shapes, among them numbers, flags, a rectangle, a cleared table,
    // a filled table and one row of an array, so a reset that skips one of these kinds fails.
    config.coin = 99;
    config.shipHp = 0;
    config.isMusic = false;
    config.hasBuyHuhang0 = false;
    config.packTouchRect = {};
    config.itemTypes.clear();
    config.levelEnemies.push_back({});
    config.scoreList[3] = {500, 2014, 5, 6};
    Config::resetForTests();
    // The address must not change, because the fixture's reference, like any other pointer from
    // sharedConfig, stays in use after a reset.
    EXPECT_EQ(Config::sharedConfig(), &config);
    expectConstructionValues(config);
    // The table was cleared above, so six entries show that the reset fills it again and doesn't
    // just empty the containers.
    EXPECT_EQ(config.itemTypes.size(), 6u);
}

TEST_F(ConfigTest, FirstLaunchReadsTheDefaults) {
    // Each of these is the opposite of its read default, so the checks below pass only if readData
    // really assigns the field when the store has no key for it.
    config.hasBuyHuhang0 = false;
    config.isSelectPlane2 = true;
    config.skillLeft = false;
    config.readData();

    // The starting coins come from the default readData passes to the store. The constructor
    // leaves coin at 0.
    EXPECT_EQ(config.coin, 30000);
    EXPECT_EQ(config.maxLevel, 1);
    for (int count : {config.lifeCount, config.boomCount, config.bloodCount, config.hudunCount}) {
        EXPECT_EQ(count, 3);
    }
    EXPECT_TRUE(config.hasBuyHuhang0);
    EXPECT_TRUE(config.isSelectHuhang0);
    for (bool other :
         {config.hasBuyHuhang1, config.hasBuyHuhang4, config.isSelectHuhang1, config.isSelectHuhang4}) {
        EXPECT_FALSE(other);
    }
    for (bool plane : {config.hasBuyPlane0, config.hasBuyPlane5, config.isSelectPlane0, config.isSelectPlane2,
                       config.isSelectPlane5}) {
        EXPECT_FALSE(plane);
    }
    EXPECT_TRUE(config.isMusic);
    EXPECT_TRUE(config.isSound);
    EXPECT_TRUE(config.isFirstGame);
    EXPECT_TRUE(config.skillLeft);
    EXPECT_FALSE(config.skillRight);
    EXPECT_EQ(config.leftID, 1);
    EXPECT_EQ(config.rightID, 0);
    EXPECT_EQ(config.maxScore, 0);
    EXPECT_EQ(config.buyPlaneMax, 0);
    EXPECT_EQ(config.buyHuhangMax, 0);
}

// Despite their names, both setters add to the current value: 7 + 5 + 5 gives 17, and 1000 with
// -300 gives 700. Calling one with a wanted total would add that total on top.
TEST_F(ConfigTest, ScoreAndGoldHelpersAdd) {
    config.scoreValue = 7;
    config.setScoreValue(5);
    config.setScoreValue(5);
    EXPECT_EQ(config.getScoreValue(), 17);

    config.coin = 1000;
    Config::setgold(-300);
    EXPECT_EQ(config.coin, 700);
    EXPECT_EQ(Config::getgold(), 700);
}

TEST_F(ConfigTest, LifeAndResetHelpers) {
    // getLifeCount reads shipLife, which starts at 1, and not the saved lifeCount, which starts at
    // 3. updateLifeCount takes one from the same field.
    EXPECT_EQ(config.getLifeCount(), 1);
    config.updateLifeCount();
    EXPECT_EQ(config.getLifeCount(), 0);
    EXPECT_EQ(config.shipLife, 0);

    config.killScore = 4000;
    config.scoreValue = 9000;
    // resetConfig clears the kill score but must leave the run's score alone, hence the two
    // different values set before it.
    config.resetConfig();
    EXPECT_EQ(config.killScore, 0);
    EXPECT_EQ(config.scoreValue, 9000);

    config.skillRight = true;
    config.rightID = 1;
    // Clears both skill sides and both IDs to zero, which isn't the starting state: construction
    // has skillLeft true and leftID 1.
    config.resetSkill();
    EXPECT_FALSE(config.skillLeft);
    EXPECT_FALSE(config.skillRight);
    EXPECT_EQ(config.leftID, 0);
    EXPECT_EQ(config.rightID, 0);
}

TEST_F(ConfigTest, SelectionResetsClearTheirWholeFamilyOnly) {
    bool ConfigFields::*const planes[] = {&ConfigFields::isSelectPlane0, &ConfigFields::isSelectPlane1,
                                          &ConfigFields::isSelectPlane2, &ConfigFields::isSelectPlane3,
                                          &ConfigFields::isSelectPlane4, &ConfigFields::isSelectPlane5};
    bool ConfigFields::*const escorts[] = {&ConfigFields::isSelectHuhang0, &ConfigFields::isSelectHuhang1,
                                           &ConfigFields::isSelectHuhang2, &ConfigFields::isSelectHuhang3,
                                           &ConfigFields::isSelectHuhang4};
    // Sets both families completely, so a reset that misses one member or reaches into the other
    // family is caught.
    for (auto field : planes) config.*field = true;
    for (auto field : escorts) config.*field = true;
    config.hasBuyPlane3 = true;

    config.resetIsSelectPlane();
    for (auto field : planes) EXPECT_FALSE(config.*field);
    for (auto field : escorts) EXPECT_TRUE(config.*field);

    config.resetIsSelectHuhang();
    for (auto field : escorts) EXPECT_FALSE(config.*field);
    // Clearing a selection must not take away what was bought.
    EXPECT_TRUE(config.hasBuyPlane3);
}

// Changes the tables held by the caller and then looks at Config again: an hp of 70 and a gold of
// 30 must still be there after the copies were set to 1 and 0.
TEST_F(ConfigTest, CopiesOfTheTablesAreIndependent) {
    config.levelEnemies.push_back({"Repeate", 4, {}});
    config.enemyTypes.push_back({0, "dj01.png", "W12.png", 70, 0, 200});

    std::vector<Enemies> enemies = config.getEnemise();
    std::vector<EnemyType> kinds = config.getEnemyType();
    std::vector<ItemType> items = config.getItemType();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0].showtime, 4);
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0].bulletName, "W12.png");
    ASSERT_EQ(items.size(), 6u);

    enemies.clear();
    kinds[0].hp = 1;
    items[5].gold = 0;
    EXPECT_EQ(config.levelEnemies.size(), 1u);
    EXPECT_EQ(config.enemyTypes[0].hp, 70);
    EXPECT_EQ(config.itemTypes[5].gold, 30);
}

TEST_F(ConfigTest, SavedProgressSurvivesARestartButTheBattleDoesNot) {
    // Each value in this table and the next differs from the default readData would use, so a key
    // that is never written or never read shows up as a wrong value. A lifeCount of 0 also shows
    // that a stored zero isn't mistaken for a missing key.
    const FieldCase<int> savedInts[] = {
        {"maxLevel", &ConfigFields::maxLevel, 12},        {"coin", &ConfigFields::coin, 4321},
        {"maxScore", &ConfigFields::maxScore, 98765},     {"lifeCount", &ConfigFields::lifeCount, 0},
        {"boomCount", &ConfigFields::boomCount, 7},       {"bloodCount", &ConfigFields::bloodCount, 8},
        {"hudunCount", &ConfigFields::hudunCount, 9},     {"buyPlaneMax", &ConfigFields::buyPlaneMax, 4},
        {"buyHuhangMax", &ConfigFields::buyHuhangMax, 2}, {"leftID", &ConfigFields::leftID, 0},
        {"rightID", &ConfigFields::rightID, 1},           {"difficulty", &ConfigFields::difficulty, 2},
    };
    const FieldCase<bool> savedBools[] = {
        {"isFirstGame", &ConfigFields::isFirstGame, false},
        {"skillLeft", &ConfigFields::skillLeft, false},
        {"skillRight", &ConfigFields::skillRight, true},
        {"hasBuyPlane0", &ConfigFields::hasBuyPlane0, true},
        {"hasBuyPlane5", &ConfigFields::hasBuyPlane5, true},
        {"isSelectPlane3", &ConfigFields::isSelectPlane3, true},
        {"hasBuyHuhang0", &ConfigFields::hasBuyHuhang0, false},
        {"hasBuyHuhang2", &ConfigFields::hasBuyHuhang2, true},
        {"isSelectHuhang0", &ConfigFields::isSelectHuhang0, false},
        {"isSelectHuhang4", &ConfigFields::isSelectHuhang4, true},
    };
    for (const auto& c : savedInts) config.*c.field = c.expected;
    for (const auto& c : savedBools) config.*c.field = c.expected;
    // State of the battle and the session, which saveData doesn't write. It is set here to prove
    // that it is gone after the restart.
    config.scoreValue = 5555;
    config.killScore = 66;
    config.shipHp = 2;
    config.currentLevel = 11;
    config.weaponLevel = 3;
    config.bulletDamage = 40.0f;
    config.scoreList[0] = {100, 2014, 3, 4};
    config.saveData();

    // saveData flushes before it sets the two sound options, so they are only in the store's
    // memory and the file holds 37 of the 39 keys.
    std::set<std::string> flushedKeys = allSavedKeys();
    flushedKeys.erase("isMusic");
    flushedKeys.erase("isSound");
    EXPECT_EQ(keysInFile(path), flushedKeys);

    restart();
    for (const auto& c : savedInts) EXPECT_EQ(config.*c.field, c.expected) << c.name;
    for (const auto& c : savedBools) EXPECT_EQ(config.*c.field, c.expected) << c.name;
    // A plane that wasn't set must stay false, which would catch a key of the family being read
    // into the wrong member.
    EXPECT_FALSE(config.hasBuyPlane1);
    // These have no saved key, so they come back as the reset left them: shipHp is 5 again, not 2.
    EXPECT_EQ(config.scoreValue, 0);
    EXPECT_EQ(config.killScore, 0);
    EXPECT_EQ(config.shipHp, 5);
    EXPECT_EQ(config.currentLevel, 0);
    EXPECT_EQ(config.weaponLevel, 0);
    EXPECT_FLOAT_EQ(config.bulletDamage, 10.0f);
    EXPECT_EQ(config.scoreList[0], (std::array<int, 4>{}));
}

// Plays the same change twice, without and with a flush after saveData, to pin that saveData alone
// doesn't bring the sound options to the file.
TEST_F(ConfigTest, SoundOptionsReachTheFileOnlyAtTheNextFlush) {
    config.isMusic = false;
    config.isSound = false;
    config.saveData();
    restart();
    EXPECT_TRUE(config.isMusic);
    EXPECT_TRUE(config.isSound);

    config.isMusic = false;
    config.isSound = false;
    config.saveData();
    // This flush writes the two options that saveData set after its own flush, so they survive the
    // restart and the file now has the full set of keys.
    KeyValueStore::instance().flush();
    restart();
    EXPECT_FALSE(config.isMusic);
    EXPECT_FALSE(config.isSound);
    EXPECT_EQ(keysInFile(path), allSavedKeys());
}

TEST_F(ConfigTest, SavedValuesOutOfRangeAreClampedWithALineAndTheRestKept) {
    // Each row gives a key, the stored value and what must be loaded. Values beyond a limit go to
    // that limit, so 106 for buyPlaneMax becomes 105 and 0 for maxLevel becomes 1. The coin row
    // with 1234 is in range and must pass unchanged.
    const struct {
        const char* key;
        int stored;
        int loaded;
    } cases[] = {
        {"coin", -2147483647 - 1, 0}, {"coin", 2147483647, 1000000000},
        {"maxLevel", 99, 36},         {"maxLevel", 0, 1},
        {"lifeCount", -3, 0},         {"boomCount", 1 << 30, 99999},
        {"bloodCount", -1, 0},        {"hudunCount", 100000, 99999},
        {"maxScore", -50, 0},         {"buyPlaneMax", 106, 105},
        {"buyHuhangMax", 999, 204},   {"leftID", 7, 1},
        {"rightID", -7, 0},           {"coin", 1234, 1234},
        {"difficulty", 3, 2},         {"difficulty", -1, 0},
    };
    for (const auto& c : cases) {
        KeyValueStore::instance().setInteger(c.key, c.stored);
        // maxScore serves as the witness that the rest of the store is kept, so it is set to 4321.
        // In its own row the bad value is written again instead, or this line would wipe out the
        // case under test.
        KeyValueStore::instance().setInteger("maxScore", std::string(c.key) == "maxScore" ? c.stored : 4321);
        KeyValueStore::instance().flush();
        // Created for each row just before the restart, so the count below sees the lines of this
        // one load.
        testsupport::LogCapture log;
        restart();
        // Rows are looked up by key in this map. A row with a key that isn't listed would read as
        // 0, so a new key needs an entry here as well.
        std::map<std::string, int> read = {{"coin", config.coin},
                                           {"maxLevel", config.maxLevel},
                                           {"lifeCount", config.lifeCount},
                                           {"boomCount", config.boomCount},
                                           {"bloodCount", config.bloodCount},
                                           {"hudunCount", config.hudunCount},
                                           {"maxScore", config.maxScore},
                                           {"buyPlaneMax", config.buyPlaneMax},
                                           {"buyHuhangMax", config.buyHuhangMax},
                                           {"leftID", config.leftID},
                                           {"rightID", config.rightID},
                                           {"difficulty", config.difficulty}};
        EXPECT_EQ(read[c.key], c.loaded) << c.key << " " << c.stored;
        // Exactly one line for a clamped value and none for an accepted one. A second line would
        // mean the value was handled twice.
        EXPECT_EQ(log.linesWith(std::string("saved progress: ") + c.key + " = "),
                  c.stored != c.loaded ? 1u : 0u)
            << c.key;
        if (std::string(c.key) != "maxScore") {
            EXPECT_EQ(config.maxScore, 4321) << "the rest of the store is kept";
        }
        // Puts the accepted value back in the store so that this row's bad value doesn't remain
        // beside the next one. It needs no flush here, since the next row flushes before its
        // restart.
        KeyValueStore::instance().setInteger(c.key, c.loaded);
    }
}

// Pins the whole sequence of calls, so moving a single write fails the test. The place of the
// flush matters most: what follows it waits in memory for a later flush.
TEST_F(ConfigTest, SaveDataWritesInItsFixedOrder) {
    RecordingStore store;
    config.saveData(store);

    const std::vector<std::string> expected = joined({
        calls("setInteger",
              {"maxLevel", "coin", "maxScore", "lifeCount", "boomCount", "bloodCount", "hudunCount"}),
        {"setBool isFirstGame"},
        calls("setBool", numbered("hasBuyPlane", 6)),
        calls("setBool", numbered("isSelectPlane", 6)),
        calls("setBool", numbered("hasBuyHuhang", 5)),
        calls("setBool", numbered("isSelectHuhang", 5)),
        calls("setInteger", {"buyPlaneMax", "buyHuhangMax"}),
        {"setBool skillLeft", "setBool skillRight", "setInteger leftID", "setInteger rightID"},
        {"setInteger difficulty"},
        {"flush", "setBool isMusic", "setBool isSound"},
    });
    EXPECT_EQ(store.calls, expected);
}

// Each expected entry ends with the default passed to the store, so this pins the values of a
// first launch together with the order of the reads.
TEST_F(ConfigTest, ReadDataReadsInItsFixedOrderWithItsDefaults) {
    RecordingStore store;
    config.readData(store);

    const std::vector<std::string> expected = joined({
        {"getInteger maxLevel 1", "getBool isFirstGame true", "getBool isMusic true", "getBool isSound true",
         "getInteger coin 30000", "getInteger maxScore 0"},
        calls("getInteger", {"lifeCount", "boomCount", "bloodCount", "hudunCount"}, " 3"),
        {"getBool skillLeft true", "getBool skillRight false", "getInteger leftID 1", "getInteger rightID 0"},
        calls("getBool", numbered("hasBuyPlane", 6), " false"),
        calls("getBool", numbered("isSelectPlane", 6), " false"),
        {"getBool hasBuyHuhang0 true"},
        calls("getBool", {"hasBuyHuhang1", "hasBuyHuhang2", "hasBuyHuhang3", "hasBuyHuhang4"}, " false"),
        {"getBool isSelectHuhang0 true"},
        calls("getBool", {"isSelectHuhang1", "isSelectHuhang2", "isSelectHuhang3", "isSelectHuhang4"},
              " false"),
        {"getInteger buyPlaneMax 0", "getInteger buyHuhangMax 0"},
        {"getInteger difficulty 1"},
    });
    EXPECT_EQ(store.calls, expected);
}

TEST_F(ConfigTest, SharedConfigIsOneInstanceAndASecondIsReported) {
    // Starts after the fixture has obtained the shared instance, so the list is empty until the
    // second one is made.
    LogCapture log;
    EXPECT_EQ(Config::sharedConfig(), &config);
    EXPECT_TRUE(log.lines().empty());

    // Building another Config is possible but logs one line, and it doesn't take the place of the
    // shared instance.
    Config* second = new Config();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Attempted to allocate a second instance of a singleton."),
              std::string::npos)
        << log.lines()[0];
    EXPECT_EQ(Config::sharedConfig(), &config);

    // Gives up the reference that new created. The object is destroyed at once, which logs the
    // second line, and the shared instance stays as it was.
    second->release();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "release config");
    EXPECT_EQ(Config::sharedConfig(), &config);
}

// Top-level keys of a JSON object, in order; enough JSON to read our own snapshots.
std::vector<std::string> topLevelKeys(const std::string& json) {
    // Tracks nesting depth and whether a key may come next. For {"a":{"b":1},"c":[2,3]}, a is
    // taken at depth 1, b is passed over at depth 2, and the comma back at depth 1 allows c,
    // giving a and c.
    std::vector<std::string> keys;
    int depth = 0;
    bool expectKey = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            // Finds the closing quote. A backslash skips two characters, so an escaped quote
            // inside a text doesn't end it early.
            size_t end = i + 1;
            while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
            // Depth alone isn't enough, because a text value of the outer object is at depth 1
            // too. The flag is cleared after each text, so in "pageTitle":"Sprite" only the first
            // text counts.
            if (depth == 1 && expectKey)
                keys.push_back(json.substr(i + 1, end - i - 1));
            expectKey = false;
            // Jumps to the closing quote, so braces and commas inside a text aren't read as
            // structure.
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            expectKey = depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',') {
            // Only a comma directly in the outer object announces another key. Commas in nested
            // arrays and objects leave the flag false.
            expectKey = depth == 1;
        }
    }
    return keys;
}

std::string snapshotOf(const Config& config) {
    engine::JsonWriter out;
    writeConfigSnapshot(out, config);
    return out.take();
}

TEST_F(ConfigTest, SnapshotListsEveryFieldInDeclarationOrder) {
    // The comparison includes order, so a new field must be added at the place where the snapshot
    // writes it, and a renamed or moved one must be changed here too.
    const std::vector<std::string> fieldNames = joined({
        {"levelEnemies",   "enemyTypes",    "itemTypes",       "lifeCount",      "boomCount",
         "bloodCount",     "hudunCount",    "shipLife",        "scoreValue",     "bonusItemCount",
         "killScore",      "packTouchRect", "scoreList",       "todayYear",      "todayMonth",
         "todayDay",       "gameLayer",     "pauseLayer",      "moveDeltaX",     "weaponLevel",
         "weaponType",     "bulletDamage",  "shotSign",        "shipPosition",   "shipHp",
         "currentLevel",   "maxLevel",      "pageOnSprite",    "coin",           "skillPackPrice",
         "skillPackCount", "huhangPrice",   "pauseSkillPrice", "menuToShop",     "selectToShop",
         "gameToShop",     "goOnToShop",    "skillLeft",       "skillRight",     "leftID",
         "rightID",        "menuToOption",  "pauseToOption",   "skillPageOn",    "planePageOn",
         "huhangPageOn",   "shopGoldLabel", "skillCountLabel", "shopTabSprite",  "pageTitle",
         "skillCountText", "isWin",         "dialogOpen",      "exitDialogOpen", "successDialogOpen",
         "packTable",      "bossShotAngle"},
        numbered("hasBuyHuhang", 5),
        numbered("isSelectHuhang", 5),
        numbered("hasBuyPlane", 6),
        numbered("isSelectPlane", 6),
        {"planeRate",         "huhangRate",      "buyHuhangMax",  "goldLabel",         "maxScore",
         "isMusic",           "isSound",         "difficulty",    "resetScoreOnStart", "isFirstGame",
         "introStep1",        "introStep2",      "introStep3",    "introStep4",        "tapToSecondTask",
         "tapToThirdTask",    "tapToFourthTask", "tapToStart",    "tapToFirstTwo",     "tapToFirstTask",
         "aboutShowing",      "sceneId",         "hudunLock",     "buyPlaneMax",       "packTouched",
         "pendingOverAction", "warningPlaying",  "warningSoundId"},
    });
    EXPECT_EQ(topLevelKeys(snapshotOf(config)), fieldNames);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(ConfigTest, SnapshotWritesRecordsArraysAndPointersByShape) {
    engine::RefPtr<engine::Sprite> title = engine::Sprite::create();
    // No frame runs here, so hand the sprite to the handle alone.
    engine::AutoreleasePool::current().drain();
    // The snapshot writes a node pointer as the node's class name, or null when unset. The handle
    // keeps the sprite alive until snapshotOf has read it.
    config.pageTitle = title.get();
    config.skillCountLabel[1] = title.get();
    // Only two types are given and the rest of the array becomes zero, which is why the expected
    // text goes on with a 0 after 2 and -1.
    config.levelEnemies.push_back({"Repeate", 3, {2, -1}});
    config.enemyTypes.push_back({1, "dj02.png", "W10.png", 90, 1, 225});
    config.scoreList[0] = {800, 2014, 7, 9};
    // Leaves "x12" and a terminating zero in a larger buffer. The snapshot must stop at the zero
    // and not write the unused remainder.
    std::snprintf(config.skillCountText[2].data(), config.skillCountText[2].size(), "x%d", 12);
    config.shipPosition = {240, 100};

    const std::string json = snapshotOf(config);
    // Looks for pieces of the text and not the whole, so fields this test doesn't care about can
    // change. This piece stops inside the types array and doesn't fix its length.
    EXPECT_TRUE(contains(json, "\"levelEnemies\":[{\"mode\":\"Repeate\",\"showtime\":3,\"types\":[2,-1,0,"))
        << json;
    EXPECT_TRUE(contains(json,
                         "\"enemyTypes\":[{\"type\":1,\"spriteName\":\"dj02.png\",\"bulletName\":\"W10.png\","
                         "\"hp\":90,\"moveType\":1,\"score\":225}]"));
    EXPECT_TRUE(contains(json,
                         "{\"type\":5,\"spriteName\":\"IG1.png\",\"hp\":1,\"moveType\":5,\"score\":220,"
                         "\"gold\":30}]"));
    EXPECT_TRUE(contains(json, "\"packTouchRect\":{\"x\":30,\"y\":244,\"width\":480,\"height\":430}"));
    EXPECT_TRUE(contains(json, "\"scoreList\":[[800,2014,7,9],[0,0,0,0],"));
    EXPECT_TRUE(contains(json, "\"shipPosition\":{\"x\":240,\"y\":100}"));
    EXPECT_TRUE(contains(json, "\"gameLayer\":null"));
    EXPECT_TRUE(contains(json, "\"pageTitle\":\"Sprite\""));
    EXPECT_TRUE(contains(json, "\"skillCountLabel\":[null,\"Sprite\",null,null]"));
    EXPECT_TRUE(contains(json, "\"skillCountText\":[\"\",\"\",\"x12\",\"\"]"));
    EXPECT_TRUE(contains(json, "\"skillPackPrice\":[[3000,7000],[2500,3500],[2000,3000],[2000,3000]]"));
    // Floats are written in short form, 0.2 and not the longer digits of the nearest float.
    EXPECT_TRUE(contains(json, "\"planeRate\":[0.2,0.3,0.4,0.5,0.6,0.8]"));
    EXPECT_TRUE(contains(json, "\"hasBuyHuhang0\":true,\"hasBuyHuhang1\":false"));
    // The comma closes the number: without it, 100 or 10.5 would match as well.
    EXPECT_TRUE(contains(json, "\"bulletDamage\":10,"));
}

TEST_F(ConfigTest, SnapshotStopsATextThatFillsItsBuffer) {
    // Fills the whole buffer and leaves no terminating zero, so the writer has to stop at the
    // buffer's end. The expected text is 30 letters followed directly by the closing quote and the
    // next, empty entry.
    config.skillCountText[0].fill('a');
    EXPECT_TRUE(contains(snapshotOf(config), "\"skillCountText\":[\"" + std::string(30, 'a') + "\",\"\""));
}

}  // namespace
