/*
 * Maps the game's progress to keys in a key-value store and keeps the one Config object that the
 * rest of the game shares. A layout built on first use ties each saved key to a field by member
 * pointer, and saveData and readData walk its groups through a pair of helpers, so a value added
 * to a group is both saved and loaded. Both take a Store, with the engine's own as the default.
 * The running score, the ship's life and the enemy lists are not in the layout, so a save skips
 * them.
 */
#include "Config.h"

#include <array>
#include <span>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "UnitSprite.h"

namespace {

// Set by sharedConfig and cleared by the destructor, so the next sharedConfig call after a release
// builds a fresh instance, which holds nothing from the store until readData runs.
Config* sharedInstance = nullptr;

using Fields = ConfigFields;

// One saved value: its key, the field it mirrors (an int or a bool) and what an absent key reads as.
struct SavedValue {
    std::string key;
    // Exactly one of the two member pointers is set, by savedInt or savedBool; writeGroup and
    // readGroup test intField and otherwise go through boolField, so an entry with neither would
    // dereference a null member pointer.
    int Fields::*intField = nullptr;
    bool Fields::*boolField = nullptr;
    int fallback = 0;
};

using SavedGroup = std::vector<SavedValue>;

// The saved values in runs that keep their order in both directions; saving and reading visit
// the runs in different orders.
struct SavedLayout {
    SavedGroup maxLevel;
    SavedGroup stock;
    SavedGroup firstGame;
    SavedGroup ownership;
    SavedGroup highestOwned;
    SavedGroup skillSide;
    SavedGroup soundOptions;
};

// A numbered family of bool fields such as hasBuyPlane0 … hasBuyPlane5.
using BoolFamily = std::span<bool Fields::*const>;

// The position in each of these arrays becomes the number in the saved key, so reordering one
// would load existing saves into the wrong fields.
constexpr std::array<bool Fields::*, 6> hasBuyPlane{&Fields::hasBuyPlane0, &Fields::hasBuyPlane1,
                                                    &Fields::hasBuyPlane2, &Fields::hasBuyPlane3,
                                                    &Fields::hasBuyPlane4, &Fields::hasBuyPlane5};
constexpr std::array<bool Fields::*, 6> isSelectPlane{&Fields::isSelectPlane0, &Fields::isSelectPlane1,
                                                      &Fields::isSelectPlane2, &Fields::isSelectPlane3,
                                                      &Fields::isSelectPlane4, &Fields::isSelectPlane5};
constexpr std::array<bool Fields::*, 5> hasBuyHuhang{&Fields::hasBuyHuhang0, &Fields::hasBuyHuhang1,
                                                     &Fields::hasBuyHuhang2, &Fields::hasBuyHuhang3,
                                                     &Fields::hasBuyHuhang4};
constexpr std::array<bool Fields::*, 5> isSelectHuhang{&Fields::isSelectHuhang0, &Fields::isSelectHuhang1,
                                                       &Fields::isSelectHuhang2, &Fields::isSelectHuhang3,
                                                       &Fields::isSelectHuhang4};

SavedValue savedInt(std::string key, int Fields::*field, int fallback) {
    return {std::move(key), field, nullptr, fallback};
}

SavedValue savedBool(std::string key, bool Fields::*field, bool fallback) {
    return {std::move(key), nullptr, field, fallback};
}

// Appends "prefix0", "prefix1", …; only the first member of a family may default differently.
void appendFamily(SavedGroup& group, const char* prefix, BoolFamily fields, bool firstFallback,
                  bool restFallback) {
    // Called for hasBuyHuhang with true and false, this gives hasBuyHuhang0 a fallback of true and
    // hasBuyHuhang1 to hasBuyHuhang4 a fallback of false.
    int index = 0;
    for (bool Fields::*field : fields) {
        group.push_back(
            savedBool(prefix + std::to_string(index), field, index == 0 ? firstFallback : restFallback));
        ++index;
    }
}

SavedLayout makeSavedLayout() {
    SavedLayout layout;
    layout.maxLevel = {savedInt("maxLevel", &Fields::maxLevel, 1)};
    layout.stock = {
        savedInt("coin", &Fields::coin, 30000),         savedInt("maxScore", &Fields::maxScore, 0),
        savedInt("lifeCount", &Fields::lifeCount, 3),   savedInt("boomCount", &Fields::boomCount, 3),
        savedInt("bloodCount", &Fields::bloodCount, 3), savedInt("hudunCount", &Fields::hudunCount, 3),
    };
    layout.firstGame = {savedBool("isFirstGame", &Fields::isFirstGame, true)};
    appendFamily(layout.ownership, "hasBuyPlane", hasBuyPlane, false, false);
    appendFamily(layout.ownership, "isSelectPlane", isSelectPlane, false, false);
    appendFamily(layout.ownership, "hasBuyHuhang", hasBuyHuhang, true, false);
    appendFamily(layout.ownership, "isSelectHuhang", isSelectHuhang, true, false);
    layout.highestOwned = {
        savedInt("buyPlaneMax", &Fields::buyPlaneMax, 0),
        savedInt("buyHuhangMax", &Fields::buyHuhangMax, 0),
    };
    layout.skillSide = {
        savedBool("skillLeft", &Fields::skillLeft, true),
        savedBool("skillRight", &Fields::skillRight, false),
        savedInt("leftID", &Fields::leftID, 1),
        savedInt("rightID", &Fields::rightID, 0),
    };
    layout.soundOptions = {
        savedBool("isMusic", &Fields::isMusic, true),
        savedBool("isSound", &Fields::isSound, true),
    };
    return layout;
}

const SavedLayout& savedLayout() {
    static const SavedLayout layout = makeSavedLayout();
    return layout;
}

void writeGroup(const Fields& fields, const SavedGroup& group, Config::Store& store) {
    for (const SavedValue& saved : group) {
        if (saved.intField) {
            store.setInteger(saved.key, fields.*saved.intField);
        } else {
            store.setBool(saved.key, fields.*saved.boolField);
        }
    }
}

void readGroup(Fields& fields, const SavedGroup& group, Config::Store& store) {
    for (const SavedValue& saved : group) {
        if (saved.intField) {
            fields.*saved.intField = store.getInteger(saved.key, saved.fallback);
        } else {
            fields.*saved.boolField = store.getBool(saved.key, saved.fallback != 0);
        }
    }
}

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
    static engine::KeyValueStore& store() { return engine::KeyValueStore::instance(); }
};

}  // namespace

Config* Config::sharedConfig() {
    if (!sharedInstance)
        sharedInstance = new Config();
    return sharedInstance;
}

// Overwrites only the ConfigFields part and keeps the object itself, so pointers from earlier
// sharedConfig calls stay usable. Does nothing when no instance exists.
void Config::resetForTests() {
    if (sharedInstance)
        static_cast<ConfigFields&>(*sharedInstance) = ConfigFields{};
}

Config::Config() {
    // sharedConfig stores the pointer only after this constructor returns, so the check passes for
    // the first instance and fails for one built while another is still shared.
    ENGINE_ASSERT(sharedInstance == nullptr, "Attempted to allocate a second instance of a singleton.");
}

Config::~Config() {
    // Each list gives up one reference and its pointer is nulled, so Enemy's null checks on
    // enemy_bullet and enemy_items skip a list that is gone.
    for (engine::RefArray** units : {&play_bullet, &enemy_bullet, &enemy_items, &play_items}) {
        if (*units) (*units)->release();
        *units = nullptr;
    }
    engine::log("release config");
    // A released instance must not be handed out again.
    if (sharedInstance == this)
        sharedInstance = nullptr;
}

void Config::saveData() {
    EngineStore store;
    saveData(store);
}

void Config::saveData(Store& store) {
    const SavedLayout& layout = savedLayout();
    for (const SavedGroup* group : {&layout.maxLevel, &layout.stock, &layout.firstGame, &layout.ownership,
                                    &layout.highestOwned, &layout.skillSide}) {
        writeGroup(*this, *group, store);
    }
    store.flush();
    // The sound options follow the flush, so a store that persists only at flush keeps them
    // from the next one on.
    writeGroup(*this, layout.soundOptions, store);
}

void Config::readData() {
    EngineStore store;
    readData(store);
}

void Config::readData(Store& store) {
    const SavedLayout& layout = savedLayout();
    // Each key fills a field of its own, so the order of the groups does not change the values
    // that end up in the fields.
    for (const SavedGroup* group : {&layout.maxLevel, &layout.firstGame, &layout.soundOptions, &layout.stock,
                                    &layout.skillSide, &layout.ownership, &layout.highestOwned}) {
        readGroup(*this, *group, store);
    }
}

// Only killScore goes back to 0; scoreValue keeps running.
void Config::resetConfig() {
    killScore = 0;
}

// Leaves neither side on and both IDs at 0. An empty save reads differently: skillLeft true and
// leftID 1.
void Config::resetSkill() {
    skillLeft = false;
    skillRight = false;
    leftID = 0;
    rightID = 0;
}

// Changes memory only; the store follows at the next saveData. The hasBuyPlane flags stay as they
// are.
void Config::resetIsSelectPlane() {
    clearFamily(*this, isSelectPlane);
}

void Config::resetIsSelectHuhang() {
    clearFamily(*this, isSelectHuhang);
}

int Config::getScoreValue() const {
    return scoreValue;
}

// Adds to the score instead of replacing it: at 500, a call with 200 gives 700.
void Config::setScoreValue(int n) {
    scoreValue += n;
}

// Returns shipLife, which is not saved; the saved lifeCount is a separate field.
int Config::getLifeCount() const {
    return shipLife;
}

void Config::updateLifeCount() {
    shipLife -= 1;
}

int Config::getgold() {
    return sharedConfig()->coin;
}

// Adds n to the shared instance's coins, creating that instance if there is none; a negative n
// takes coins away. From 30000, -500 leaves 29500.
void Config::setgold(int n) {
    sharedConfig()->coin += n;
}

// Returns a copy, so a caller's changes to it do not reach levelEnemies; the two getters below
// work the same way.
std::vector<Enemies> Config::getEnemise() const {
    return levelEnemies;
}

std::vector<EnemyType> Config::getEnemyType() const {
    return enemyTypes;
}

std::vector<ItemType> Config::getItemType() const {
    return itemTypes;
}
