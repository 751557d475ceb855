#pragma once
// The three skill buttons of the battle with their icons and count labels.
#include <array>
#include <cstddef>

#include "engine/Geometry.h"

namespace engine {
class BitmapLabel;
class Layer;
class Sprite;
}  // namespace engine

struct BattleState;

// Skill 0 is the bomb, 1 the health pack, 2 the shield. Buttons have tags 700 to 702, icons 703
// to 705 and count labels 706 to 708, on the side the options chose, or small at the lower edge
// when the options chose the compact layout. A button turns see-through while the ship, an
// enemy bullet or a pickup is under it, so the field stays readable.
class SkillBar {
  public:
    static constexpr size_t kSkillCount = 3;

    // Add the buttons, icons and counts to the battle layer.
    void build(engine::Layer& layer);
    // Take them off the layer and add them again, on the side the options chose now.
    void rebuild(engine::Layer& layer);
    // Show or hide the buttons, icons and counts on the layer: a panel over the paused battle
    // hides them, so none peeks out beside it.
    static void setShown(engine::Layer& layer, bool shown);
    // One frame: each button turns see-through while something of the fight is under it.
    void clearTheField(const BattleState& fight);
    // The first skill whose button holds the point (in the layer's space), or -1.
    int skillAt(engine::Vec2 point) const;
    // The stored count of a skill.
    static int& count(size_t skill);
    // Show a skill's stored count on its label, anchored to the chosen side.
    void showCount(size_t skill);
    // Show a count bought while the battle is paused; nothing without a label.
    void showBoughtCount(size_t skill, int count);

    // Each skill's count text, button and label, in skill order.
    std::array<std::array<char, 30>, kSkillCount> texts{};
    std::array<engine::Sprite*, kSkillCount> buttons{};
    std::array<engine::BitmapLabel*, kSkillCount> labels{};

    // One skill's stored count, icon and place.
    struct Slot;

  private:
    void place(engine::Layer& layer, const Slot& slot);
    void placeOnSide(const Slot& slot, bool left);
    void placeCompact(const Slot& slot);
    void showSeeThrough(size_t skill, bool seeThrough);

    std::array<engine::Sprite*, kSkillCount> icons{};
    std::array<bool, kSkillCount> seeThrough{};
};
