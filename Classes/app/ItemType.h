#pragma once
// One pickup kind of the shared pickup table.
#include <string>

// The picture, toughness, movement and rewards of one pickup kind.
struct ItemType {
    int type = 0;
    std::string spriteName;
    int hp = 0;
    int moveType = 0;
    int score = 0;
    int gold = 0;
};
