#pragma once
// The one place that knows every screen. A screen asks for the next one here and never builds
// another screen itself; each way keeps the transition and the shared-state flags it has always had.

namespace engine {
class Layer;
}  // namespace engine

namespace Screens {

// The screen a way starts from; the way's transition depends on it.
enum class From {
    StartMenu,
    LevelSelect,
    StoryIntro,
    Leaderboard,
    Options,
    Help,
    Shop,
    // The shop's leave-the-run notice, confirmed.
    ShopNotice,
    Pause,
    Battle,
};

// The start menu as the first scene, without a transition.
void launch();
// A fresh start menu over the saved progress, without a transition, as a phone relaunches the game.
void relaunch();
// Open the battle of a level index (0 to game_shape::kLastLevelIndex) at once, for practice and
// tests; any other index is logged and ignored.
void startLevel(int level);
void showStartMenu(From from);
void showLevelSelect(From from);
// The story intro before the first game.
void showStoryIntro();
void showLeaderboard();
void showHelp();
// The options as a scene of their own, from the start menu.
void showOptions();
// The shop as a scene of its own; it remembers where it was opened from for its back button.
void openShop(From from);
// The battle of the current level, from the shop.
void startBattle();

// Overlays the battle adds to itself: a new layer, auto-released, or null when it cannot be built.
engine::Layer* newPauseOverlay();
engine::Layer* newShopOverBattle();

// The battle under its overlays; with no battle there is nothing to touch, and the two that
// swap overlays say so in the log.
// The pause overlay gives way to the options over the battle.
void openOptionsOverBattle();
// The options over the battle give way to a new pause overlay.
void backToPauseOverBattle();
// The battle's count of skill 0 (bomb), 1 (health pack) or 2 (shield) shows count at once.
void showBattleSkillCount(int skill, int count);
// The battle's gold display shows the gold as it stands now.
void showBattleGold();
// The battle rebuilds its skill buttons, the director resumes and the battle runs again.
void resumeBattle();
// The shop over the battle closes and the battle's continue prompt shows again; false when
// there is no battle to go back to.
bool backToContinuePrompt();

// The host's answer to the sound question, which the start menu reads when it opens.
void setSoundAnswer(int answer);

}  // namespace Screens
