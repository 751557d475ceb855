#pragma once
// The shop: skill packs, ship models and escorts for gold, between menus and battles.
#include <array>
#include <initializer_list>

#include "engine/Menu.h"
#include "engine/Ref.h"
#include "menus/ShopEscortPage.h"
#include "menus/ShopFrame.h"
#include "menus/ShopPlanePage.h"
#include "menus/ShopSkillPage.h"

namespace engine {
class BitmapLabel;
class Sprite;
}  // namespace engine

class TableViewTestLayer;

// The shop screen: the frame (tabs, back and start buttons, gold, dialogs) around three tabbed
// pages; where it was opened from is read from the shared state's entry flags (menuToShop,
// selectToShop, gameToShop, goOnToShop).
class ShopLayer : public ShopFrame {
  public:
    // A new shop for the entry flag set now, auto-released, or null when the layer cannot be set up.
    static ShopLayer* create();
    const char* className() const override { return "ShopLayer"; }
    ~ShopLayer() override;

    bool init() override;
    // Log the entry and start taking touches.
    void onEnter() override;
    // Take every touch first (priority -129) without swallowing, so the buttons still get it.
    void registerWithTouchDispatcher() override;
    // A touch on a tab switches the page, unless a notice or the back-to-menu dialog is open.
    bool onTouchBegan(const engine::Touch& touch) override;
    // Keep the skill counters in step with the counts while the skill page shows.
    void update(float dt) override;

    // Build the tabs, the back and start buttons and the gold display.
    void buttonAdd();
    // Mark no tab as selected.
    void resetButtonID();

    // The start button: opens the battle of currentLevel.
    void startCallBack();
    // The back button: returns where the shop was opened from.
    void backCallBack();

    // Ask whether to leave the run for the start menu.
    void showBackMenuDialog();
    // The answer to the back-to-menu question: tag 50 leaves, tag 51 stays.
    void dialogBackMenuCallBack(engine::Node* sender);
    void showDialog() override;
    void showFailB() override;
    void showSuccessDialog() override;
    // Close the notice or failure dialog.
    void dialogButtonCallBack();
    // Close the success dialog.
    void successButtonCallBack();

    void skillBuyCallBack(engine::Node* sender) override;
    void showGold() override;
    bool anyDialogOpen() const override;

  private:
    struct DialogLine;
    struct DialogButton;

    ShopLayer();

    // The pages in tab order.
    std::array<ShopPage*, 3> pages();
    ShopPage& currentPage();
    void switchToPage(ShopPage& page);
    void showTabPictures();

    engine::BitmapLabel* addBottomButton(engine::Menu* menu, const char* text, engine::Vec2 at,
                                         engine::MenuCallback callback);
    void addGoldDisplay();
    void addDialog(int tag, int z, std::initializer_list<DialogLine> lines,
                   std::initializer_list<DialogButton> buttons, const engine::MenuCallback& handler);
    void closeShopOverBattle();

    engine::Size winSize;
    std::array<char, 16> goldText{};
    int startLatch = 0;
    engine::Sprite* shopBg = nullptr;
    engine::BitmapLabel* backLabel = nullptr;
    std::array<engine::Sprite*, 3> tabSprites{};
    engine::RefPtr<engine::BitmapLabel> goldLabel;
    TableViewTestLayer* packList = nullptr;
    ShopSkillPage skillPage;
    ShopPlanePage planePage;
    ShopEscortPage escortPage;
};
