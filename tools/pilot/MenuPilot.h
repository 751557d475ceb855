#pragma once
// Everything outside the fight: menus, the story, level select, the shop, dialogs, the
// continue prompt and the results.
//
// Buying policy in the shop, in this order, one purchase at a time:
//   1. the top ship model, once (models cost no gold);
//   2. a pack of three lives while fewer than 3 are stocked;
//   3. a pack of three bombs, health packs, shields, each while fewer than 3 are stocked;
//   4. the next escort when the gold left would still buy three lives (escort prices as the
//      cards show them: 12000, 22000, 30000, 50000).
// Then start. With no life left at the continue prompt it visits the shop to buy lives when
// the gold allows, and otherwise declines.
//
// Buttons are found by what they are (pictures, tags, the Back button's mark, their place in
// their menu), never by their words, so the pilot plays in every language.
#include "Autopilot.h"
#include "Finger.h"
#include "SceneReader.h"

namespace engine {
class Node;
}

namespace pilot {

class MenuPilot {
  public:
    // The campaign is done once the level of this index is won.
    MenuPilot(Finger& finger, int lastLevel) : finger_(finger), lastLevel_(lastLevel) {}

    // One frame on a screen that is not a running fight; true when it acted or waits.
    void onScreen(engine::Node* screen, std::vector<BattleRecord>& battles);
    // One frame on the battle layer: story, prompt, results; true when it took the frame.
    bool onBattleOverlay(const ChildrenByTag& layer, std::vector<BattleRecord>& battles);

    bool campaignDone() const { return campaignDone_; }

  private:
    bool ready();
    void tapNode(const engine::Node* node);
    bool tapItemShowing(engine::Node* root, const std::string& frame);
    bool leaveShop(engine::Node* shop, bool overBattle);
    void onSelect(engine::Node* screen);
    void onShop(engine::Node* shop, bool overBattle);
    bool closeShopDialog(engine::Node* shop);
    bool shopTab(engine::Node* shop, int tag);
    bool buyPack(engine::Node* shop, const char* cardFrame);
    bool buyModel(engine::Node* shop);
    bool buyEscort(engine::Node* shop, long coins);
    void onResults(engine::Node* panel, std::vector<BattleRecord>& battles);

    Finger& finger_;
    int lastLevel_;
    int wait_ = 0;
    bool campaignDone_ = false;
    bool lastWinWasFinal_ = false;
    bool modelDone_ = false;
    enum class ShopStep { Model, Skills, Escort, Leave };
    ShopStep shopStep_ = ShopStep::Model;
    const engine::Node* shopSeen_ = nullptr;
    bool shopTriedAtPrompt_ = false;
};

}  // namespace pilot
