#pragma once
// The shop's skill page: the counts of the four consumables; the packs are bought from the list.
#include <array>

#include "menus/ShopPage.h"

namespace engine {
class BitmapLabel;
class Node;
}  // namespace engine

// Four counters (icon tag 80 + 2 row, label one more) that follow the stored counts, and the
// purchase of a pack from the pack list.
class ShopSkillPage : public ShopPage {
  public:
    explicit ShopSkillPage(ShopFrame& shop);

    void build() override;
    // Refresh the counters whose counts changed; nothing while the page is hidden.
    void update();
    // A pack button of the pack list: buys that pack when the touch began inside the list.
    void skillBuyCallBack(engine::Node* sender);
    // Forget the counters the shared state points at, for a shop that is going away.
    void forgetSharedLabels();

  private:
    void forgetNodes() override;
    void showCount(int row);

    std::array<engine::BitmapLabel*, 4> countLabels{};
    // The counts the counters show now, so unchanged ones are not formatted again.
    std::array<int, 4> shownCounts{};
};
