#pragma once
// The boss's health bar: on screen while a boss is on the battle field, as long as the share of
// the hit points the boss has left.
namespace engine {
class Layer;
class RefArray;
class Sprite;
}  // namespace engine

class Enemy;

// Watches the live enemies for the boss and keeps its bar on the battle layer.
class BossBar {
  public:
    // One frame of the fight: the bar comes when a boss arrives among the enemies, shortens as
    // it is hurt and goes with it.
    void update(engine::Layer& layer, const engine::RefArray* enemies);

  private:
    static Enemy* findBoss(const engine::RefArray* enemies);
    void show(engine::Layer& layer, float fullHp);
    void hide(engine::Layer& layer);

    engine::Sprite* fill = nullptr;
    float fullHp = 0;
    float shownShare = -1;
};
