#pragma once
// Tags and drawing orders of nodes that more than one file must find: the battle, the navigation
// and the autopilot, which reads the screen's node tree. Constants only, so tools linked with the
// engine alone may include it.

namespace node_tags {

// The tags units carry on the battle layer; the passes and the autopilot tell the kinds apart by them.
inline constexpr int kPlayerBullet = 950;
inline constexpr int kEnemyBullet = 900;
inline constexpr int kEnemy = 1000;
inline constexpr int kBoss = 1050;
inline constexpr int kPickup = 1100;

// The battle's three skill buttons (bomb, health pack, shield), their icons and count labels.
inline constexpr int kSkillCount = 3;
inline constexpr int kFirstSkillButton = 700;
inline constexpr int kFirstSkillIcon = 703;
inline constexpr int kFirstSkillLabel = 706;
inline constexpr int kLastSkillNode = kFirstSkillLabel + kSkillCount - 1;

// Overlays on the battle layer.
inline constexpr int kPauseOverlay = 1600;
inline constexpr int kPauseOverlayZ = 9999;
inline constexpr int kOptionsOverBattle = 1500;
inline constexpr int kOptionsOverBattleZ = 10002;
inline constexpr int kShopOverBattle = 932;

// The battle's HUD pieces and its pause button.
inline constexpr int kHud = 5;
inline constexpr int kPauseButton = 10;

// The ship's drawing order on the battle layer.
inline constexpr int kShipZ = 3000;

}  // namespace node_tags
