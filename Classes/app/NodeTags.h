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

// The battle layer's drawing bands, back to front: the field (background, meteorites, units and
// their effects, all below kHudZ), the HUD, the story panels, then the panels and dialogs over
// the battle. Each band's pieces take their order within it by small offsets.
inline constexpr int kHudZ = 20000;
inline constexpr int kStoryZ = 30000;
inline constexpr int kPanelZ = 40000;

// Overlays on the battle layer.
inline constexpr int kPauseOverlay = 1600;
inline constexpr int kPauseOverlayZ = kPanelZ;
inline constexpr int kOptionsOverBattle = 1500;
inline constexpr int kOptionsOverBattleZ = kPanelZ + 3;
inline constexpr int kShopOverBattle = 932;

// The battle's HUD pieces and its pause button.
inline constexpr int kHud = 5;
inline constexpr int kPauseButton = 10;

// The ship's drawing order on the battle layer.
inline constexpr int kShipZ = 3000;

}  // namespace node_tags
