#pragma once
// The shop: skill packs, ship models and escorts for gold, between menus and battles.
#include <array>
#include <initializer_list>

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Ref.h"

namespace engine {
class BitmapLabel;
class Sprite;
}  // namespace engine

class TableViewTestLayer;

// The shop screen with its three tabbed pages; where it was opened from is read from the
// shared state's entry flags (menuToShop, selectToShop, gameToShop, goOnToShop).
class ShopLayer : public engine::Layer {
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
    // Build the skill page's four counters.
    void skillLayerAdd();
    // Mark no tab as selected.
    void resetButtonID();
    // Build the ship model page.
    void planeLayerAdd();
    // Build the escort page.
    void huhangLayerAdd();

    // The start button: opens the battle of currentLevel.
    void startCallBack();
    // The back button: returns where the shop was opened from.
    void backCallBack();

    // Ask whether to leave the run for the start menu.
    void showBackMenuDialog();
    // The answer to the back-to-menu question: tag 50 leaves, tag 51 stays.
    void dialogBackMenuCallBack(engine::Node* sender);
    // Tell the player a higher item is already owned.
    void showDialog();
    // Tell the player a purchase failed.
    void showFailB();
    // Tell the player a purchase succeeded.
    void showSuccessDialog();
    // Close the notice or failure dialog.
    void dialogButtonCallBack();
    // Close the success dialog.
    void successButtonCallBack();

    // A pack button of the pack list: buys that pack when the touch began inside the list.
    void skillBuyCallBack(engine::Node* sender);
    // A ship model button: acquires the model when it is not below the highest owned.
    void planeBuyCallBack(engine::Node* sender);
    // Make ship model tag - 100 owned and selected.
    void buyPlaneSuccess(int tag);
    // An escort button: buys the escort for gold.
    void huhangBuyCallBack(engine::Node* sender);

    // The shop's three pages, in tab order.
    enum class Page { Skill, Plane, Huhang };

  private:
    ShopLayer() = default;

    struct PageInfo;
    struct DialogLine;
    struct DialogButton;
    static const PageInfo& pageInfo(Page page);

    Page currentPage() const;
    void switchToPage(Page page);
    void tearDownPage(Page page);
    void showTabPictures();
    bool anyDialogOpen() const;

    engine::BitmapLabel* addBottomButton(engine::Menu* menu, const char* text, engine::Vec2 at,
                                         engine::MenuCallback callback);
    void addGoldDisplay();
    void showGold();
    void showSkillCount(int row);
    void addOfferCard(const char* picture, int index, int cardTag, int buttonTag, bool owned,
                      engine::MenuCallback handler, engine::MenuItemImage*& button);
    void buyHuhang(int index, int price);
    void addDialog(int tag, int z, std::initializer_list<DialogLine> lines,
                   std::initializer_list<DialogButton> buttons, const engine::MenuCallback& handler);
    void closeShopOverBattle();

    engine::Size winSize;
    std::array<char, 16> goldText{};
    int startLatch = 0;
    int skillButtonID = 0;
    int planeButtonID = 0;
    int huhangButtonID = 0;
    engine::Sprite* shopBg = nullptr;
    engine::BitmapLabel* backLabel = nullptr;
    std::array<engine::MenuItemImage*, 6> planeButtons{};
    std::array<engine::MenuItemImage*, 5> huhangButtons{};
    std::array<engine::Sprite*, 3> tabSprites{};
    std::array<engine::BitmapLabel*, 4> countLabels{};
    // The counts the counters show now, so unchanged ones are not formatted again.
    std::array<int, 4> shownCounts{};
    engine::RefPtr<engine::BitmapLabel> goldLabel;
    TableViewTestLayer* packList = nullptr;
};
