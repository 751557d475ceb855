#pragma once
// One enemy kind of the battle's kinds table.
#include <string>

// The numbers and pictures that tell one enemy kind from another.
struct EnemyType {
    int type = 0;
    std::string spriteName;
    std::string bulletName;
    int hp = 0;
    int moveType = 0;
    int score = 0;
};
