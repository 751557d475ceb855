#pragma once
// The fight's shared state: the battle layer owns it and hands it to each of its rooms.
#include "engine/Ref.h"
#include "engine/RefArray.h"

class Ship;

// What the rooms of one battle read and change between them. The battle's unit lists live here;
// while the fight runs, the global lists the units add themselves to (units/UnitSprite.h) are
// these same lists.
struct BattleState {
    // Where the fight stands; the numbers are the ones it has always had.
    enum class Phase { Playing = 0, ShipLost = 1, LevelWon = 2, Paused = 3 };

    Phase phase = Phase::Playing;
    // The player's ship, null while none is in play.
    Ship* ship = nullptr;
    // The run's score when this level's fight began: the results add this level's parts to it.
    int scoreBeforeFight = 0;

    // Live player bullets (tag 950), enemy bullets (900), enemies and bosses (1000 and 1050), and
    // pickups (1100); null until the fight starts.
    engine::RefPtr<engine::RefArray> playerBullets;
    engine::RefPtr<engine::RefArray> enemyBullets;
    engine::RefPtr<engine::RefArray> enemies;
    engine::RefPtr<engine::RefArray> pickups;
};
