#pragma once
// The game's shape, for the game, the hosts and the tools alike: how many levels there are and
// the design screen every position is given in. Constants only, so tools linked with the engine
// alone may include it.

namespace game_shape {

// Levels are numbered by index, 0 to kLastLevelIndex.
inline constexpr int kLevelCount = 36;
inline constexpr int kLastLevelIndex = kLevelCount - 1;

// The portrait design screen, in points, origin bottom left.
inline constexpr int kDesignWidth = 480;
inline constexpr int kDesignHeight = 854;

// The ship is hit only on its cockpit: a square this wide, centred this far above the ship's
// middle. Its glowing dot shows a player where; the autopilot guards the same square.
inline constexpr float kShipHitSide = 10;
inline constexpr float kShipHitAbove = 27;

}  // namespace game_shape
