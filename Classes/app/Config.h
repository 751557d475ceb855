#pragma once
// The shared game state that outlives every scene, with its saved progress.
#include <array>
#include <string>
#include <vector>

#include "app/Difficulty.h"
#include "app/Enemies.h"
#include "app/EnemyType.h"
#include "app/ItemType.h"
#include "app/RunScore.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class GameLayer;
class PauseLayer;
class TableViewTestLayer;

// Every field of the shared state, in declaration order, with its construction value.
// Kept apart from Config so that the test reset can restore all of them in one assignment.
struct ConfigFields {
    std::vector<Enemies> levelEnemies;
    std::vector<EnemyType> enemyTypes;
    // A pickup's points go into the run's score, which counts coins and nothing else.
    std::vector<ItemType> itemTypes{
        {0, "I01.png", 1, 0, 0, 0}, {1, "I04.png", 1, 0, 0, 0},
        {2, "I03.png", 1, 0, 0, 0}, {3, "I02.png", 1, 0, 0, 0},
        {4, "I05.png", 1, 0, 0, 0}, {5, "IG1.png", 1, 5, RunScore::kCoinPoints, 30},
    };
    int lifeCount = 3;
    int boomCount = 3;
    int bloodCount = 3;
    int hudunCount = 3;
    int shipLife = 1;
    // The run's score: kills and coins as they are earned, each level's hit points at its end.
    int scoreValue = 0;
    // Coins collected and destroyed enemies' points in this level.
    int bonusItemCount = 0;
    int killScore = 0;
    engine::Rect packTouchRect{30, 244, 480, 430};
    // Ten entries of score, year, month, day; best first.
    std::array<std::array<int, 4>, 10> scoreList{};
    int todayYear = 0;
    int todayMonth = 0;
    int todayDay = 0;
    GameLayer* gameLayer = nullptr;
    PauseLayer* pauseLayer = nullptr;
    float moveDeltaX = 0.0f;
    int weaponLevel = 0;
    int weaponType = 0;
    float bulletDamage = 10.0f;
    int shotSign = 1;
    engine::Vec2 shipPosition;
    int shipHp = 5;
    int currentLevel = 0;
    int maxLevel = 1;
    std::array<engine::Sprite*, 6> pageOnSprite{};
    int coin = 0;
    // Per consumable (lives, bombs, health packs, shields) and pack: gold taken, units added.
    std::array<std::array<int, 2>, 4> skillPackPrice{
        {{3000, 7000}, {2500, 3500}, {2000, 3000}, {2000, 3000}}};
    std::array<std::array<int, 2>, 4> skillPackCount{{{1, 3}, {1, 3}, {1, 3}, {1, 3}}};
    std::array<int, 3> huhangPrice{6000, 12000, 22000};
    // One bomb, one health pack, one shield bought in the pause overlay.
    std::array<int, 3> pauseSkillPrice{2500, 2000, 2000};
    bool menuToShop = false;
    bool selectToShop = false;
    bool gameToShop = false;
    bool goOnToShop = false;
    bool skillLeft = true;
    bool skillRight = false;
    int leftID = 1;
    int rightID = 0;
    bool menuToOption = false;
    bool pauseToOption = false;
    bool skillPageOn = false;
    bool planePageOn = false;
    bool huhangPageOn = false;
    engine::Node* shopGoldLabel = nullptr;
    std::array<engine::Node*, 4> skillCountLabel{};
    std::array<engine::Sprite*, 3> shopTabSprite{};
    engine::Sprite* pageTitle = nullptr;
    std::array<std::array<char, 30>, 4> skillCountText{};
    bool isWin = false;
    bool dialogOpen = false;
    bool exitDialogOpen = false;
    bool successDialogOpen = false;
    TableViewTestLayer* packTable = nullptr;
    float bossShotAngle = 0.0f;
    bool hasBuyHuhang0 = true;
    bool hasBuyHuhang1 = false;
    bool hasBuyHuhang2 = false;
    bool hasBuyHuhang3 = false;
    bool hasBuyHuhang4 = false;
    bool isSelectHuhang0 = true;
    bool isSelectHuhang1 = false;
    bool isSelectHuhang2 = false;
    bool isSelectHuhang3 = false;
    bool isSelectHuhang4 = false;
    bool hasBuyPlane0 = false;
    bool hasBuyPlane1 = false;
    bool hasBuyPlane2 = false;
    bool hasBuyPlane3 = false;
    bool hasBuyPlane4 = false;
    bool hasBuyPlane5 = false;
    bool isSelectPlane0 = false;
    bool isSelectPlane1 = false;
    bool isSelectPlane2 = false;
    bool isSelectPlane3 = false;
    bool isSelectPlane4 = false;
    bool isSelectPlane5 = false;
    std::array<float, 6> planeRate{0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.8f};
    std::array<float, 5> huhangRate{0.0f, 0.2f, 0.3f, 0.4f, 0.6f};
    int buyHuhangMax = 0;
    engine::Node* goldLabel = nullptr;
    // The best run score of the difficulty mode: always its rankings' top entry.
    int maxScore = 0;
    bool isMusic = true;
    bool isSound = true;
    // The difficulty mode's number, Normal unless chosen.
    int difficulty = static_cast<int>(Difficulty::Mode::Normal);
    bool resetScoreOnStart = false;
    bool isFirstGame = true;
    bool introStep1 = false;
    bool introStep2 = false;
    bool introStep3 = false;
    bool introStep4 = false;
    bool tapToSecondTask = false;
    bool tapToThirdTask = false;
    bool tapToFourthTask = false;
    bool tapToStart = false;
    bool tapToFirstTwo = false;
    bool tapToFirstTask = false;
    bool aboutShowing = false;
    int sceneId = 0;
    int hudunLock = 1;
    int buyPlaneMax = 0;
    bool packTouched = false;
    bool pendingOverAction = false;
    bool warningPlaying = false;
    int warningSoundId = 0;
};

// The numbered ownership and selection families, for code that walks them by index.
inline constexpr std::array<bool ConfigFields::*, 6> kHasBuyPlane{
    &ConfigFields::hasBuyPlane0, &ConfigFields::hasBuyPlane1, &ConfigFields::hasBuyPlane2,
    &ConfigFields::hasBuyPlane3, &ConfigFields::hasBuyPlane4, &ConfigFields::hasBuyPlane5};
inline constexpr std::array<bool ConfigFields::*, 6> kIsSelectPlane{
    &ConfigFields::isSelectPlane0, &ConfigFields::isSelectPlane1, &ConfigFields::isSelectPlane2,
    &ConfigFields::isSelectPlane3, &ConfigFields::isSelectPlane4, &ConfigFields::isSelectPlane5};
inline constexpr std::array<bool ConfigFields::*, 5> kHasBuyHuhang{
    &ConfigFields::hasBuyHuhang0, &ConfigFields::hasBuyHuhang1, &ConfigFields::hasBuyHuhang2,
    &ConfigFields::hasBuyHuhang3, &ConfigFields::hasBuyHuhang4};
inline constexpr std::array<bool ConfigFields::*, 5> kIsSelectHuhang{
    &ConfigFields::isSelectHuhang0, &ConfigFields::isSelectHuhang1, &ConfigFields::isSelectHuhang2,
    &ConfigFields::isSelectHuhang3, &ConfigFields::isSelectHuhang4};

// The one shared game-state object: saved progress, the battle in progress, the kind and price
// tables, and the flags and pointers through which one screen tells the next where it came from.
class Config : public engine::Ref, public ConfigFields {
  public:
    // The typed key-value operations that saved progress goes through.
    class Store {
      public:
        virtual ~Store() = default;
        // The integer under key, or defaultValue when there is none.
        virtual int getInteger(const std::string& key, int defaultValue) = 0;
        // Store an integer under key.
        virtual void setInteger(const std::string& key, int value) = 0;
        // The bool under key, or defaultValue when there is none.
        virtual bool getBool(const std::string& key, bool defaultValue) = 0;
        // Store a bool under key.
        virtual void setBool(const std::string& key, bool value) = 0;
        // Make everything stored so far persistent.
        virtual void flush() = 0;
    };

    // The single instance, created on the first call. Inline: units ask for it every frame.
    static Config* sharedConfig() { return sharedInstance ? sharedInstance : createShared(); }

    // Put the single instance, if there is one, back to its construction values (tests only).
    static void resetForTests();

    // A fresh state; a second one while the single instance exists is reported.
    Config();
    ~Config() override;

    // Write the saved progress to the engine's key-value store.
    void saveData();
    // Write the saved progress to the given store.
    void saveData(Store& store);
    // Load the saved progress from the engine's key-value store; absent keys read their defaults.
    void readData();
    // Load the saved progress from the given store.
    void readData(Store& store);

    // A saved value brought into low..high, the nearest end when it is outside, with one log
    // line naming the key: a hand-edited or damaged store cannot put the game out of its range.
    static int clampSaved(const std::string& key, int value, int low, int high);

    // Clear the score of the destroyed enemies at the start of a battle.
    void resetConfig();
    // Clear both skill-button placements before a new one is chosen.
    void resetSkill();
    // Deselect every ship model.
    void resetIsSelectPlane();
    // Deselect every escort.
    void resetIsSelectHuhang();

    // The run's score (scoreValue).
    int getScoreValue() const;
    // Adds n to the run's score; despite its name it sets nothing.
    void setScoreValue(int n);
    // The ship's life in this battle (shipLife, not the stored lives): 1 alive, 0 lost.
    int getLifeCount() const;
    // Counts the ship's life in this battle (shipLife) down by one; the stored lives stay.
    void updateLifeCount();

    // A uniform draw in [0, 1) from the game's one generator, which is never seeded.
    static double randomFraction();

    // The gold the player owns.
    static int getgold();
    // Adds n gold (n may be negative); despite its name it sets nothing.
    static void setgold(int n);

    // Rebuild the enemy kinds table for currentLevel (twelve kinds and the level's boss), then
    // read the level's wave file.
    void addenemytype();
    // Rebuild levelEnemies from the wave file of currentLevel, with the boss record appended.
    void saxXML();

    // A copy of the current level's spawn records.
    std::vector<Enemies> getEnemise() const;
    // A copy of the enemy kinds table.
    std::vector<EnemyType> getEnemyType() const;
    // A copy of the pickup kinds table, each pickup's gold as the difficulty mode pays it.
    std::vector<ItemType> getItemType() const;

  private:
    static Config* createShared();
    static inline Config* sharedInstance = nullptr;
};
