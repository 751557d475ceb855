#pragma once

#include "AssetStore.h"

namespace assetgen {

// Player ships, flames, escorts and skill icons ("ship2.plist"), and the enemies ("enemies.plist").
void writeCraft(AssetStore& store);
// Bullets, pickups, coins, explosion frames and the additive effect pictures.
void writeShots(AssetStore& store);
// Level backgrounds, meteorites, menu backgrounds, title animation, story and help pictures.
void writeScenery(AssetStore& store);
// HUD pieces, buttons, panels, dialogs, tabs, cards and the picture texts of menus and titles.
void writeInterface(AssetStore& store);

}  // namespace assetgen
