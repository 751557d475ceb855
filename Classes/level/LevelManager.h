#pragma once
// The battle's wave spawner: enemies by the level's records, pickups where the battle asks.
#include <vector>

#include "app/Enemies.h"
#include "app/EnemyType.h"
#include "app/ItemType.h"
#include "engine/Actions.h"
#include "engine/Geometry.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine

class Enemy;

// Creates the enemies of each second of the spawn cycle with their entry paths, and pickups,
// from copies of the level's records and kind tables taken when the battle starts.
class LevelManager {
  public:
    // Bounds no designed level comes near (at most 5 enemies in one second, 26 at once),
    // so a hostile level file cannot flood the battle.
    static constexpr int kMaxSpawnsPerSecond = 48;
    static constexpr int kMaxLiveEnemies = 120;

    // A spawner adding units to gameLayer (the battle layer, not owned); copies the shared
    // records and kind tables, leaving out slots that name a kind the table lacks and slots
    // past kMaxSpawnsPerSecond in one clock value.
    explicit LevelManager(engine::Layer* gameLayer);

    // Spawn slots 0 to 11 of every record whose showtime is clock, in file order.
    void loadLevelResource(int clock);
    // Create one enemy of the kind on its entry path; -1 creates nothing, and neither does an
    // ordinary kind while kMaxLiveEnemies are on the field (the boss always comes).
    void addEnemyToGameLayer(int kind);
    // Create one pickup of the kind at point on its path; -1 creates nothing.
    void addItemToGameLayer(int kind, engine::Vec2 point);
    // Start the endless sideways sway on the node.
    static void repeatAction(engine::Node* node);
    // Start the boss's endless four-way sway, which always comes back to where it began.
    static void repeat2Action(engine::Node* node);

    // The records this spawner fires.
    const std::vector<Enemies>& records() const { return enemies; }

  private:
    // The window and the enemy's unscaled size, for the path builders.
    struct PathFrame {
        float w;
        float h;
        float cw;
        float ch;
    };
    using PathBuilder = engine::FiniteTimeAction* (LevelManager::*)(Enemy* enemy, const PathFrame& frame);

    void dropUnknownKinds();
    void capSpawnsPerSecond();
    bool fieldIsFull();
    engine::FiniteTimeAction* curve(float seconds, engine::Vec2 control1, engine::Vec2 control2,
                                    engine::Vec2 end);

    engine::FiniteTimeAction* straightDown(Enemy* enemy, const PathFrame& frame);
    engine::FiniteTimeAction* curveFromLeft(Enemy* enemy, const PathFrame& frame);
    engine::FiniteTimeAction* curveFromRight(Enemy* enemy, const PathFrame& frame);
    engine::FiniteTimeAction* descendThenVeer(Enemy* enemy, const PathFrame& frame);
    engine::FiniteTimeAction* dropAndSway(Enemy* enemy, const PathFrame& frame);
    engine::FiniteTimeAction* riseAndSway(Enemy* enemy, const PathFrame& frame);
    engine::FiniteTimeAction* crossUpwards(Enemy* enemy, const PathFrame& frame);
    engine::FiniteTimeAction* descendAndHover(Enemy* enemy, const PathFrame& frame);
    engine::FiniteTimeAction* slowCurveFromRight(Enemy* enemy, const PathFrame& frame);
    engine::FiniteTimeAction* bossEntry(Enemy* enemy, const PathFrame& frame);

    static const PathBuilder pathsByMoveType[13];

    std::vector<Enemies> enemies;
    std::vector<EnemyType> enemyTypes;
    std::vector<ItemType> itemTypes;
    engine::Layer* gameLayer;
    engine::BezierPath bezier;
    bool fullFieldLogged = false;
};
