/*
 * Keeps the saved progress in step with a key-value store and builds the enemy tables of the
 * current level. Saving and loading both walk one table of keys, run by run, and reach the store
 * through an interface, so the same code serves the engine's store and a substitute. Loading
 * brings each integer into its range, while saving writes the fields as they stand. For a battle,
 * currentLevel must be set first: addenemytype then fills enemyTypes and calls saxXML, which fills
 * levelEnemies from the level's wave file. The getters of these lists return copies, so callers
 * cannot change the shared state through them.
 */
#include "app/Config.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <variant>

#include "app/Difficulty.h"
#include "app/GameShape.h"
#include "app/SaxXml.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace {

using Fields = ConfigFields;

// The runs of saved keys: saving and reading visit them in different orders, each run's keys
// in table order.
enum class Run { MaxLevel, Stock, FirstGame, Ownership, HighestOwned, SkillSide, Sound, Difficulty };

// The saved progress, one key a row: its run, the field it mirrors (an int or a bool) and what
// an absent key reads as. Saving and reading both walk this table and nothing else.
// Integers read back are kept to low..high.
struct SavedKey {
    // The name in the player's store. Renaming it makes an existing save read as the fallback.
    const char* key;
    Run run;
    // The alternative held here decides between the integer and the bool calls of the store.
    std::variant<int Fields::*, bool Fields::*> field;
    // Flags keep their default here as 0 or 1, so one row type serves both kinds.
    int fallback;
    // Only integer rows use the range; flags leave it at its defaults and are never clamped.
    int low = 0;
    int high = 1;
};

// Room above the largest amounts, so that adding a pickup or a pack cannot overflow.
constexpr int kMaxAmount = 1'000'000'000;
// Applied when reading only, so a count above it stays as it is until the next load.
constexpr int kMaxStock = 99'999;
// The highest ship model and escort are kept as their shop button tags, 100 + i and 200 + i.
constexpr int kLastPlaneTag = 105;
// The five escorts are numbered 0 to 4, hence 204. The saved range still starts at 0, the fallback
// of a store that holds no tag yet.
constexpr int kLastEscortTag = 204;

// The typed member pointer makes the row hold the int alternative, so a bool field passed here
// does not compile.
constexpr SavedKey integer(const char* key, Run run, int Fields::*field, int fallback, int low, int high) {
    return {key, run, field, fallback, low, high};
}

constexpr SavedKey flag(const char* key, Run run, bool Fields::*field, bool fallback) {
    return {key, run, field, fallback ? 1 : 0};
}

// A fallback here can differ from the field's construction value: coin is constructed as 0 but
// reads as 30000 from an empty store. A new row is saved and loaded without further code, provided
// its run is in one of the two save lists and in the read list.
constexpr SavedKey kSavedProgress[] = {
    integer("maxLevel", Run::MaxLevel, &Fields::maxLevel, 1, 1, game_shape::kLevelCount),
    integer("coin", Run::Stock, &Fields::coin, 30000, 0, kMaxAmount),
    integer("maxScore", Run::Stock, &Fields::maxScore, 0, 0, kMaxAmount),
    integer("lifeCount", Run::Stock, &Fields::lifeCount, 3, 0, kMaxStock),
    integer("boomCount", Run::Stock, &Fields::boomCount, 3, 0, kMaxStock),
    integer("bloodCount", Run::Stock, &Fields::bloodCount, 3, 0, kMaxStock),
    integer("hudunCount", Run::Stock, &Fields::hudunCount, 3, 0, kMaxStock),
    flag("isFirstGame", Run::FirstGame, &Fields::isFirstGame, true),
    flag("hasBuyPlane0", Run::Ownership, &Fields::hasBuyPlane0, false),
    flag("hasBuyPlane1", Run::Ownership, &Fields::hasBuyPlane1, false),
    flag("hasBuyPlane2", Run::Ownership, &Fields::hasBuyPlane2, false),
    flag("hasBuyPlane3", Run::Ownership, &Fields::hasBuyPlane3, false),
    flag("hasBuyPlane4", Run::Ownership, &Fields::hasBuyPlane4, false),
    flag("hasBuyPlane5", Run::Ownership, &Fields::hasBuyPlane5, false),
    flag("isSelectPlane0", Run::Ownership, &Fields::isSelectPlane0, false),
    flag("isSelectPlane1", Run::Ownership, &Fields::isSelectPlane1, false),
    flag("isSelectPlane2", Run::Ownership, &Fields::isSelectPlane2, false),
    flag("isSelectPlane3", Run::Ownership, &Fields::isSelectPlane3, false),
    flag("isSelectPlane4", Run::Ownership, &Fields::isSelectPlane4, false),
    flag("isSelectPlane5", Run::Ownership, &Fields::isSelectPlane5, false),
    flag("hasBuyHuhang0", Run::Ownership, &Fields::hasBuyHuhang0, true),
    flag("hasBuyHuhang1", Run::Ownership, &Fields::hasBuyHuhang1, false),
    flag("hasBuyHuhang2", Run::Ownership, &Fields::hasBuyHuhang2, false),
    flag("hasBuyHuhang3", Run::Ownership, &Fields::hasBuyHuhang3, false),
    flag("hasBuyHuhang4", Run::Ownership, &Fields::hasBuyHuhang4, false),
    flag("isSelectHuhang0", Run::Ownership, &Fields::isSelectHuhang0, true),
    flag("isSelectHuhang1", Run::Ownership, &Fields::isSelectHuhang1, false),
    flag("isSelectHuhang2", Run::Ownership, &Fields::isSelectHuhang2, false),
    flag("isSelectHuhang3", Run::Ownership, &Fields::isSelectHuhang3, false),
    flag("isSelectHuhang4", Run::Ownership, &Fields::isSelectHuhang4, false),
    integer("buyPlaneMax", Run::HighestOwned, &Fields::buyPlaneMax, 0, 0, kLastPlaneTag),
    integer("buyHuhangMax", Run::HighestOwned, &Fields::buyHuhangMax, 0, 0, kLastEscortTag),
    flag("skillLeft", Run::SkillSide, &Fields::skillLeft, true),
    flag("skillRight", Run::SkillSide, &Fields::skillRight, false),
    integer("leftID", Run::SkillSide, &Fields::leftID, 1, 0, 1),
    integer("rightID", Run::SkillSide, &Fields::rightID, 0, 0, 1),
    flag("isMusic", Run::Sound, &Fields::isMusic, true),
    flag("isSound", Run::Sound, &Fields::isSound, true),
    integer("difficulty", Run::Difficulty, &Fields::difficulty, int(Difficulty::Mode::Normal),
            int(Difficulty::Mode::Easy), int(Difficulty::Mode::Hard)),
};

// The sound options are saved after the flush, so a store that persists only at flush keeps
// them from the next one on.
constexpr Run kSavedBeforeFlush[] = {Run::MaxLevel,     Run::Stock,     Run::FirstGame, Run::Ownership,
                                     Run::HighestOwned, Run::SkillSide, Run::Difficulty};
// Each run belongs in exactly one of the two save lists: in neither it would be lost, in both it
// would be written twice.
constexpr Run kSavedAfterFlush[] = {Run::Sound};
// A run left out of this list would keep its construction values after loading. No row's value
// depends on another row, so the order affects only the sequence of store calls and log lines.
constexpr Run kReadOrder[] = {Run::MaxLevel,  Run::FirstGame, Run::Sound,        Run::Stock,
                              Run::SkillSide, Run::Ownership, Run::HighestOwned, Run::Difficulty};

// The outer loop follows the runs and the inner one rescans the whole table, so the order of the
// runs wins over the order of the rows.
void writeRuns(const Fields& fields, std::span<const Run> runs, Config::Store& store) {
    for (Run run : runs) {
        for (const SavedKey& saved : kSavedProgress) {
            if (saved.run != run)
                continue;
            // get_if gives null for a bool row. Otherwise it points to the member pointer, so one
            // star fetches that and the .* operator applies it to fields.
            if (const auto* number = std::get_if<int Fields::*>(&saved.field)) {
                store.setInteger(saved.key, fields.**number);
            } else {
                store.setBool(saved.key, fields.*std::get<bool Fields::*>(saved.field));
            }
        }
    }
}

// Overwrites each field of the given runs, also when its key is absent, because the store then
// returns the fallback. Fields without a row are not touched.
void readRuns(Fields& fields, std::span<const Run> runs, Config::Store& store) {
    for (Run run : runs) {
        for (const SavedKey& saved : kSavedProgress) {
            if (saved.run != run)
                continue;
            if (const auto* number = std::get_if<int Fields::*>(&saved.field)) {
                // The fallback passes through the clamp too, so it has to lie within the row's
                // range. A stored lifeCount of 120000 becomes 99999, and one of -5 becomes 0.
                fields.** number = Config::clampSaved(saved.key, store.getInteger(saved.key, saved.fallback),
                                                      saved.low, saved.high);
            } else {
                fields.*std::get<bool Fields::*>(saved.field) = store.getBool(saved.key, saved.fallback != 0);
            }
        }
    }
}

// A numbered family of bool fields such as isSelectPlane0 … isSelectPlane5.
using BoolFamily = std::span<bool Fields::*const>;

// Works through member pointers, so the same loop serves the six ship models and the five escorts.
void clearFamily(Fields& fields, BoolFamily family) {
    for (bool Fields::*field : family) fields.*field = false;
}

// The game's own store behind the seam that tests replace.
class EngineStore : public Config::Store {
  public:
    int getInteger(const std::string& key, int defaultValue) override {
        return store().getInteger(key, defaultValue);
    }
    void setInteger(const std::string& key, int value) override { store().setInteger(key, value); }
    bool getBool(const std::string& key, bool defaultValue) override {
        return store().getBool(key, defaultValue);
    }
    void setBool(const std::string& key, bool value) override { store().setBool(key, value); }
    void flush() override { store().flush(); }

  private:
    // Looked up on each call, so an EngineStore holds no state and can be made on the stack for a
    // single save or load.
    static engine::KeyValueStore& store() { return engine::KeyValueStore::instance(); }
};

}  // namespace

Config* Config::createShared() {
    // Registered only after the constructor returns, because the constructor asserts that no
    // instance is registered. Calling sharedConfig() inside the constructor would start a second
    // construction.
    sharedInstance = new Config();
    return sharedInstance;
}

void Config::resetForTests() {
    // Assigns only the ConfigFields part, so the object keeps its address and its reference count,
    // and pointers to it stay valid. It does not create an instance when there is none.
    if (sharedInstance)
        static_cast<ConfigFields&>(*sharedInstance) = ConfigFields{};
}

Config::Config() {
    // The constructor does not register the object. A Config built directly while no shared one
    // exists passes this check and stays separate from sharedConfig().
    ENGINE_ASSERT(sharedInstance == nullptr, "Attempted to allocate a second instance of a singleton.");
}

Config::~Config() {
    // The unit lists belong to the battle, which clears them itself; a second state that goes
    // away must not take them from the first.
    engine::trace("release config");
    // A released instance must not be handed out again.
    if (sharedInstance == this)
        sharedInstance = nullptr;
}

void Config::saveData() {
    EngineStore store;
    saveData(store);
}

void Config::saveData(Store& store) {
    writeRuns(*this, kSavedBeforeFlush, store);
    store.flush();
    writeRuns(*this, kSavedAfterFlush, store);
}

// Both ends count as inside, and low must not exceed high. A value in range returns without a log
// line.
int Config::clampSaved(const std::string& key, int value, int low, int high) {
    if (value >= low && value <= high)
        return value;
    // With buyHuhangMax's range of 0 to 204, a stored 250 gives 204 and a stored -3 gives 0.
    const int nearest = value < low ? low : high;
    engine::log("saved progress: %s = %d is outside %d to %d; %d is used", key.c_str(), value, low, high,
                nearest);
    return nearest;
}

void Config::readData() {
    EngineStore store;
    readData(store);
}

void Config::readData(Store& store) {
    readRuns(*this, kReadOrder, store);
}

// Leaves scoreValue alone, since the run's score is kept apart from the score of the kills.
void Config::resetConfig() {
    killScore = 0;
}

// This is not the starting placement, which has skillLeft true and leftID 1. The caller has to set
// the new side and ID afterwards.
void Config::resetSkill() {
    skillLeft = false;
    skillRight = false;
    leftID = 0;
    rightID = 0;
}

// Ownership flags stay, and no model is selected until the caller sets one.
void Config::resetIsSelectPlane() {
    clearFamily(*this, kIsSelectPlane);
}

void Config::resetIsSelectHuhang() {
    clearFamily(*this, kIsSelectHuhang);
}

int Config::getScoreValue() const {
    return scoreValue;
}

void Config::setScoreValue(int n) {
    scoreValue += n;
}

int Config::getLifeCount() const {
    return shipLife;
}

void Config::updateLifeCount() {
    shipLife -= 1;
}

double Config::randomFraction() {
    // lrand48 yields 0 to 2147483647, so dividing by 2147483648 can give 0 but never reaches 1. A
    // draw of 1073741824 gives 0.5.
    return static_cast<double>(lrand48()) / 2147483648.0;
}

int Config::getgold() {
    // Static, so it goes through the shared instance and creates it if needed; the gold then reads
    // 0 until readData has run.
    return sharedConfig()->coin;
}

void Config::setgold(int n) {
    // Changes the field in memory only; the new amount reaches the store at the next saveData.
    sharedConfig()->coin += n;
}

std::vector<Enemies> Config::getEnemise() const {
    return levelEnemies;
}

std::vector<EnemyType> Config::getEnemyType() const {
    return enemyTypes;
}

std::vector<ItemType> Config::getItemType() const {
    std::vector<ItemType> items = itemTypes;
    // Scales the copy and leaves itemTypes at its base amounts, so repeated calls do not compound
    // the factor.
    for (ItemType& item : items) item.gold = Difficulty::scaled(item.gold, Difficulty::scale().coinValue);
    return items;
}

namespace {

// One ordinary enemy kind; its hit points grow by kHpPerBand in every band of six levels.
struct OrdinaryKind {
    const char* spriteName;
    const char* bulletName;
    // The hit points in band 0, before the growth per band is added.
    int baseHp;
    int moveType;
    int score;
};

// Levels count from 0 here, so band 0 is levels 0 to 5 and band 1 is levels 6 to 11.
constexpr int kLevelsPerBand = 6;
constexpr int kHpPerBand = 35;
// Bounds the levels that get a boss kind, 0 to 35. The saved maxLevel is limited by
// game_shape::kLevelCount instead.
constexpr int kLevelCount = 36;

// A row's position becomes its kind number, which the wave records use to name enemies. Reordering
// the rows would therefore change which enemies appear in existing wave files.
constexpr std::array<OrdinaryKind, 12> ordinaryKinds{{
    {"dj01.png", "W12.png", 70, 0, 200},
    {"dj02.png", "W10.png", 90, 1, 225},
    {"dj03.png", "W8.png", 120, 2, 255},
    {"dj04.png", "W5.png", 140, 3, 270},
    {"dj05.png", "W7.png", 160, 4, 295},
    {"dj06.png", "W3.png", 180, 5, 310},
    {"dj07.png", "W4.png", 200, 6, 335},
    {"dj08.png", "W7.png", 220, 7, 350},
    {"dj09.png", "W6.png", 240, 8, 375},
    {"dj10.png", "W1.png", 260, 3, 400},
    {"dj11.png", "W3.png", 300, 7, 455},
    {"dj12.png", "W3.png", 330, 7, 500},
}};

// The boss's pictures repeat every twelve levels ...
struct BossLook {
    const char* spriteName;
    const char* bulletName;
};

// Indexed by level modulo 12: levels 0, 12 and 24 show dj02.png, and levels 1, 13 and 25 show
// dj01.png.
constexpr std::array<BossLook, 12> bossLooks{{
    {"dj02.png", "W1.png"},
    {"dj01.png", "W2.png"},
    {"dj03.png", "W3.png"},
    {"dj04.png", "W4.png"},
    {"dj05.png", "W5.png"},
    {"dj06.png", "W6.png"},
    {"dj07.png", "W7.png"},
    {"dj08.png", "W8.png"},
    {"dj09.png", "W13.png"},
    {"dj10.png", "W1.png"},
    {"dj11.png", "W2.png"},
    {"dj12.png", "W3.png"},
}};

// ... except for the levels listed here, whose boss fires other bullets.
struct BossBulletException {
    int level;
    const char* bulletName;
};

// Matches the exact level, not its place in the cycle: level 1 fires W5.png, while level 13 keeps
// W2.png from the table.
constexpr std::array<BossBulletException, 1> bossBulletExceptions{{{1, "W5.png"}}};

// Follows the ordinary kinds 0 to 11, so it must stay equal to the number of rows in
// ordinaryKinds.
constexpr int kBossKind = 12;
constexpr int kBossMoveType = 12;
constexpr int kBossShowtime = 100;

EnemyType bossOfLevel(int level) {
    const BossLook& look = bossLooks[static_cast<size_t>(level) % bossLooks.size()];
    const char* bulletName = look.bulletName;
    for (const BossBulletException& exception : bossBulletExceptions) {
        if (exception.level == level)
            bulletName = exception.bulletName;
    }
    // Level 10 has 200 * 10 + 5000 = 7000 hit points before the difficulty factor. Its score of
    // 500 * 10 + 1000 = 6000 is not scaled.
    const int hp = Difficulty::scaled(200 * level + 5000, Difficulty::scale().bossHp);
    return {kBossKind, look.spriteName, bulletName, hp, kBossMoveType, 500 * level + 1000};
}

// The leading decimal integer of the text, 0 when there is none; out-of-range values clamp
// instead of overflowing.
int leadingInteger(const std::string& text) {
    // strtol skips leading spaces, takes a sign and stops at the first other character, so "12abc"
    // gives 12.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Where one key of a wave record goes: the showtime, a slot, or nowhere ("Data").
struct RecordKey {
    const char* name;
    int slot;  // kShowtime, kIgnored or a slot index
};

// Negative, as is kIgnored, so neither can be mistaken for a slot index from 0 to 12.
constexpr int kShowtime = -1;
constexpr int kIgnored = -2;

constexpr std::array<RecordKey, 15> recordKeys{{
    {"showtime", kShowtime},
    {"types0", 0},
    {"types1", 1},
    {"types2", 2},
    {"types3", 3},
    {"types4", 4},
    {"types5", 5},
    {"types6", 6},
    {"types7", 7},
    {"types8", 8},
    {"types9", 9},
    {"types10", 10},
    {"types11", 11},
    {"types12", 12},
    {"Data", kIgnored},
}};

// The result points into the constant table and stays valid; null means the key is unknown.
const RecordKey* findRecordKey(const std::string& key) {
    for (const RecordKey& known : recordKeys) {
        if (key == known.name)
            return &known;
    }
    return nullptr;
}

// Copy one parsed record's keys into the working record, which keeps what the record lacks.
void applyRecord(const SaxXml::Record& record, Enemies& working) {
    for (const auto& [key, value] : record.entries()) {
        const RecordKey* known = findRecordKey(key);
        if (!known) {
            // An unknown key is only reported, and the remaining keys of the record are still
            // applied.
            engine::log("Error! %s=%s", key.c_str(), value.c_str());
        } else if (known->slot == kShowtime) {
            working.showtime = leadingInteger(value);
        } else if (known->slot != kIgnored) {
            // Text without a number stores 0, which is the first enemy kind and not an empty slot;
            // an empty slot is -1.
            working.types[static_cast<size_t>(known->slot)] = leadingInteger(value);
        }
    }
}

}  // namespace

void Config::addenemytype() {
    enemyTypes.clear();
    const int level = currentLevel;
    // Integer division: level 13 falls in band 2, so dj01.png gets 35 * 2 + 70 = 140 hit points.
    const int band = level / kLevelsPerBand;
    int kind = 0;
    for (const OrdinaryKind& row : ordinaryKinds) {
        enemyTypes.push_back({kind++, row.spriteName, row.bulletName, kHpPerBand * band + row.baseHp,
                              row.moveType, row.score});
    }
    engine::trace("curr_leve==%d", level);
    // Pushed after the twelve ordinary kinds, so the boss's index in enemyTypes equals kBossKind.
    if (level >= 0 && level < kLevelCount)
        enemyTypes.push_back(bossOfLevel(level));
    saxXML();
}

void Config::saxXML() {
    levelEnemies.clear();
    char fileName[64];
    // File numbers start at 1, so level 0 reads XML/001.xml and level 35 reads XML/036.xml.
    std::snprintf(fileName, sizeof fileName, "XML/%03d.xml", currentLevel + 1);
    SaxXml* reader = SaxXml::parserWithFile(fileName, "Data");
    if (!reader)
        engine::log("Level file %s could not be read or parsed; the level has only its boss", fileName);
    // A missing reader counts as zero records, which keeps the loop below from dereferencing null.
    const size_t count = reader ? reader->records().size() : 0;
    engine::trace("EnemyInfo count=%d", static_cast<int>(count));

    // Slots a file never names stay empty.
    Enemies working;
    working.types.fill(-1);
    for (size_t i = 0; i < count; ++i) {
        working.mode = "Repeate";
        // The working record carries over from one wave to the next. If the first sets types0 to 3
        // and types1 to 4, and the second names only types0 as 5, the second is stored with 5 and
        // 4.
        applyRecord(reader->records()[i], working);
        levelEnemies.push_back(working);
    }
    // The boss record reuses the working record, so slots 1 to 12 keep what the last wave left
    // there, or -1 when no record was read.
    working.mode = "Repeate";
    working.showtime = kBossShowtime;
    working.types[0] = kBossKind;
    levelEnemies.push_back(working);
}
