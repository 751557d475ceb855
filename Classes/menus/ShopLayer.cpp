/*
 * Runs the shop screen: a fixed frame of tabs, bottom buttons and gold display around three pages,
 * one of them selected at a time. Entry flags in Config decide which bottom buttons appear and
 * where the back button leads. Dialogs are children found by tag, and each kind has an open flag
 * in Config that anyDialogOpen combines; whoever opens or closes a dialog must change its flag
 * too, or the buttons stay blocked. Config also holds plain pointers to some of the shop's nodes,
 * which the destructor clears.
 */
#include "menus/ShopLayer.h"

#include <cstdio>

#include "app/Config.h"
#include "app/Language.h"
#include "app/ScoreTable.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "menus/TableViewTestLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kFont = "ziti.fnt";

// Tab pictures by tab ID: 0 normal, 1 selected; all three tabs share the pair.
constexpr std::array<const char*, 2> kTabPictures{"shopButton.png", "shopButtonSelect.png"};
constexpr int kFirstTabTag = 121;

// The notice, the failure message and the back-to-menu question share this tag, so removing by it
// closes whichever is open. The success dialog has its own tag and is closed separately.
constexpr int kNoticeTag = 9000;
constexpr int kSuccessTag = 9001;
constexpr int kShopDialogZ = 10;
constexpr int kBackMenuDialogZ = 20001;
constexpr int kDialogMenuTag = 100;
// Answer tags sit on buttons inside the dialog's menu, while the escort cards, which also start at
// 50, are children of the shop itself. The two ranges therefore do not meet in a lookup among the
// shop's children.
constexpr int kConfirmTag = 50;
constexpr int kCancelTag = 51;

Config& config() {
    return *Config::sharedConfig();
}

void showPicture(engine::Sprite* sprite, const char* file) {
    engine::Texture* texture = engine::TextureCache::instance().addImage(file);
    // The rectangle is replaced along with the texture, so a picture of another size is shown
    // whole instead of being cut to the old one's size.
    sprite->setTexture(texture, {0, 0, texture->size().width, texture->size().height});
}

// Forget a pointer the shared state holds into this shop, so nothing reads it once it is gone.
template <class Stored, class Own>
void forget(Stored*& stored, Own* own) {
    // Cleared only on a match: a newer shop may already have stored its own node in the slot, and
    // that one has to stay.
    if (stored == own)
        stored = nullptr;
}

}  // namespace

struct ShopLayer::DialogLine {
    const char* text;
    float scale;
    Vec2 offset;  // from the dialog's centre
};

// One button of a dialog. The tag matters where one handler serves several buttons; single-button
// dialogs keep the default -1, as their handlers ignore the sender.
struct ShopLayer::DialogButton {
    const char* text;
    Vec2 offset;  // from the dialog's centre
    int tag = -1;
    bool flipped = false;
};

// Creation and stage -------------------------------------------------------------------------

ShopLayer* ShopLayer::create() {
    auto* layer = new ShopLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ShopLayer::ShopLayer() : skillPage(*this), planePage(*this), escortPage(*this) {}

ShopLayer::~ShopLayer() {
    Config& c = config();
    forget(c.shopGoldLabel, goldLabel.get());
    // If init failed early, the tab pointers are still null and match nothing but a slot that is
    // null already.
    for (size_t i = 0; i < tabSprites.size(); ++i) forget(c.shopTabSprite[i], tabSprites[i]);
    skillPage.forgetSharedLabels();
}

bool ShopLayer::init() {
    if (!engine::Layer::init())
        return false;
    Config& c = config();
    c.sceneId = 1;
    winSize = engine::Director::instance().winSize();
    for (const char* sheet : {"fuck.plist", "ship2.plist", "coin.plist"}) {
        engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    }
    setTouchEnabled(true);

    // Start on the skill page, with its shown flag as the single true one. This comes before
    // buttonAdd, which picks each tab's picture from selected().
    for (ShopPage* page : pages()) {
        c.*page->tab().shown = page == &skillPage;
        page->setSelected(page == &skillPage);
    }

    engine::Sprite* background = engine::Sprite::create("background.png");
    background->setAnchorPoint({0, 0});
    background->setPosition(0, 0);
    addChild(background, 0);
    shopBg = engine::Sprite::create("shopBg.png");
    shopBg->setAnchorPoint({0.5f, 0});
    shopBg->setPosition(winSize.width / 2, winSize.height - 687);
    addChild(shopBg, 1);

    buttonAdd();

    // These flags live in Config and outlast a shop. One left set by an earlier shop would make
    // the start and back buttons ignore every press.
    c.dialogOpen = false;
    c.exitDialogOpen = false;
    c.successDialogOpen = false;

    packList = TableViewTestLayer::create();
    c.packTable = packList;
    if (packList)
        addChild(packList, 5);

    // The other two pages get their nodes when their tab is first touched.
    skillPage.build();

    startLatch = 0;
    scheduleUpdate();
    return true;
}

void ShopLayer::onEnter() {
    engine::trace("onEnter");
    engine::Layer::onEnter();
}

void ShopLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, -129, false);
}

void ShopLayer::update(float) {
    skillPage.update();
}

void ShopLayer::skillBuyCallBack(Node* sender) {
    skillPage.skillBuyCallBack(sender);
}

// Frame: tabs, bottom buttons, gold -------------------------------------------------------------

void ShopLayer::buttonAdd() {
    Config& c = config();
    // The position in this array ties everything together: entry i has its sprite in
    // tabSprites[i], its shared pointer in shopTabSprite[i] and the tag kFirstTabTag + i, so 121
    // to 123.
    const std::array<ShopPage*, 3> tabbed = pages();
    for (size_t i = 0; i < tabbed.size(); ++i) {
        const ShopPage::Tab& page = tabbed[i]->tab();
        engine::Sprite* tab = engine::Sprite::create(kTabPictures[tabbed[i]->selected() ? 1 : 0]);
        tab->setAnchorPoint({0, 0});
        tab->setPosition(page.x, winSize.height - 178);
        engine::Sprite* icon = engine::Sprite::create(page.icon);
        icon->setPosition(tab->contentSize().width / 2, tab->contentSize().height / 2);
        tab->addChild(icon);
        addChild(tab, 4, kFirstTabTag + static_cast<int>(i));
        tab->setKeyFocusable(true);
        tabSprites[i] = tab;
        c.shopTabSprite[i] = tab;
    }

    engine::Menu* menu = engine::Menu::create();
    // With gameToShop alone the back button asks about leaving for the start menu, so it is
    // labelled as the menu button. With goOnToShop set as well, backCallBack closes the shop over
    // the battle instead, and the label says back.
    const bool onlyFromWonLevel = c.gameToShop && !(c.selectToShop || c.menuToShop || c.goOnToShop);
    backLabel = addBottomButton(menu, onlyFromWonLevel ? "菜单" : "返回", {30, 55},
                                [this](Node*) { backCallBack(); });
    // addBottomButton returns the label, whose parent is the button itself.
    backLabel->parent()->setBackButton(true);
    // Enter with no focus leaves the shop the way it leads: into the battle, else back.
    engine::Node* leadsOn = backLabel->parent();
    // A shop opened from the start menu alone gets no start button, so there the back button stays
    // the default one.
    if (c.selectToShop || c.gameToShop) {
        leadsOn = addBottomButton(menu, "开始", {350, 55}, [this](Node*) { startCallBack(); })->parent();
    }
    leadsOn->setDefaultButton(true);
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    addChild(menu, 4);

    addGoldDisplay();
}

engine::BitmapLabel* ShopLayer::addBottomButton(engine::Menu* menu, const char* text, Vec2 at,
                                                engine::MenuCallback callback) {
    auto* button =
        engine::MenuItemSprite::create(engine::Sprite::create("button.png"), nullptr, std::move(callback));
    button->setAnchorPoint({0, 0});
    button->setPosition(at);
    auto* label = engine::BitmapLabel::create(Language::text(text), kFont);
    Widgets::fitWidth(label, button->contentSize().width - 16, 0.9f);
    label->setPosition(button->contentSize().width / 2, button->contentSize().height / 2);
    button->addChild(label);
    menu->addChild(button);
    return label;
}

void ShopLayer::addGoldDisplay() {
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("IG1.png");
    coin->setAnchorPoint({0, 0});
    coin->setPosition(265, winSize.height - 124);
    addChild(coin, 10);
    goldLabel = engine::BitmapLabel::create("", kFont);
    goldLabel->setPosition(347, winSize.height - 127);
    // showGold writes to goldLabel, so the label has to exist by now.
    showGold();
    addChild(goldLabel.get(), 10);
    config().shopGoldLabel = goldLabel.get();
}

void ShopLayer::showGold() {
    // With a 32-bit int the longest text is "-2147483648", 11 characters and the terminator, which
    // fits the 16 of goldText.
    std::snprintf(goldText.data(), goldText.size(), "%d", config().coin);
    goldLabel->setString(goldText.data());
    // Anchored at the middle of its lower edge, so the number grows evenly to both sides as digits
    // are added.
    goldLabel->setAnchorPoint({0.5f, 0});
}

// Tabs and pages -------------------------------------------------------------------------------

void ShopLayer::resetButtonID() {
    for (ShopPage* page : pages()) page->setSelected(false);
}

std::array<ShopPage*, 3> ShopLayer::pages() {
    return {&skillPage, &planePage, &escortPage};
}

bool ShopLayer::onTouchBegan(const engine::Touch& touch) {
    const Config& c = config();
    if (c.dialogOpen || c.exitDialogOpen)
        return true;
    const std::array<ShopPage*, 3> tabbed = pages();
    for (size_t i = 0; i < tabbed.size(); ++i) {
        if (!tabSprites[i]->worldBoundingBox().containsPoint(touch.location))
            continue;
        // Touching the tab of the page already shown does nothing, so that page is not torn down
        // and rebuilt.
        if (!tabbed[i]->selected())
            switchToPage(*tabbed[i]);
        break;
    }
    return true;
}

ShopPage& ShopLayer::currentPage() {
    for (ShopPage* page : pages()) {
        if (page->selected())
            return *page;
    }
    // Reached when no page is marked, as after resetButtonID.
    return skillPage;
}

// The order matters. The old page is torn down while it is still marked, because currentPage finds
// it by that mark; after resetButtonID the lookup would fall back to the skill page. The tab
// pictures come last, since they are chosen from the new marks. Going from skills to escorts, the
// skill page is removed, the pack list hidden, the escort cards built, and only then does the mark
// move.
void ShopLayer::switchToPage(ShopPage& page) {
    Widgets::playButtonSound();
    currentPage().tearDown();
    Config& c = config();
    for (ShopPage* each : pages()) c.*each->tab().shown = each == &page;
    if (packList)
        packList->setVisible(&page == &skillPage);
    page.build();
    resetButtonID();
    page.setSelected(true);
    showTabPictures();
}

void ShopLayer::showTabPictures() {
    const std::array<ShopPage*, 3> tabbed = pages();
    for (size_t i = 0; i < tabbed.size(); ++i) {
        showPicture(tabSprites[i], kTabPictures[tabbed[i]->selected() ? 1 : 0]);
        tabSprites[i]->setAnchorPoint({0, 0});
    }
}

// Start and back -------------------------------------------------------------------------------

bool ShopLayer::anyDialogOpen() const {
    const Config& c = config();
    return c.dialogOpen || c.exitDialogOpen || c.successDialogOpen;
}

void ShopLayer::startCallBack() {
    if (anyDialogOpen())
        return;
    // The latch limits just the sound to the first press; saving and opening the battle follow on
    // any press that gets here.
    if (startLatch == 0) {
        Widgets::playButtonSound();
        startLatch = 1;
    }
    Config& c = config();
    c.isWin = false;
    c.saveData();
    Screens::startBattle();
}

void ShopLayer::backCallBack() {
    engine::trace("back/.....");
    if (anyDialogOpen())
        return;
    Widgets::playButtonSound();
    Config& c = config();
    // Several entry flags can be set together, so the order of the tests decides: goOnToShop wins
    // over gameToShop, and both win over the two menus.
    if (c.goOnToShop) {
        closeShopOverBattle();
    } else if (c.gameToShop) {
        // gameToShop stays set here, since the player may still cancel; a later press then asks
        // again.
        c.exitDialogOpen = true;
        showBackMenuDialog();
    } else if (c.menuToShop) {
        c.menuToShop = false;
        Screens::showStartMenu(Screens::From::Shop);
    } else if (c.selectToShop) {
        c.selectToShop = false;
        Screens::showLevelSelect(Screens::From::Shop);
    }
    // Saved after the branches, so that the cleared entry flags are part of the state being saved.
    c.saveData();
}

void ShopLayer::closeShopOverBattle() {
    Config& c = config();
    // This runs inside our own button's callback: stay alive until the frame ends.
    retain();
    autorelease();
    c.goOnToShop = false;
    if (!Screens::backToContinuePrompt()) {
        engine::log("shop over the battle: there is no battle layer; closing the shop only");
        // With no battle to return to, the shop takes itself off the screen.
        removeFromParent();
    }
}

// Dialogs ----------------------------------------------------------------------------------------

void ShopLayer::addDialog(int tag, int z, std::initializer_list<DialogLine> lines,
                          std::initializer_list<DialogButton> buttons, const engine::MenuCallback& handler) {
    engine::Sprite* dialog = engine::Sprite::create("dialogBg.png");
    dialog->setPosition(winSize.width / 2, winSize.height / 2);
    // Children are placed from the dialog's lower left corner, so the offsets are added to its
    // centre: an offset of {-60, -60} lies left of and below the middle.
    const Vec2 centre(dialog->contentSize().width / 2, dialog->contentSize().height / 2);
    for (const DialogLine& line : lines) {
        auto* label = engine::BitmapLabel::create(Language::text(line.text), kFont);
        label->setScale(line.scale);
        label->setPosition(centre + line.offset);
        dialog->addChild(label);
    }
    engine::Menu* menu = engine::Menu::create();
    for (const DialogButton& item : buttons) {
        engine::Sprite* picture = engine::Sprite::create("dialogButton.png");
        picture->setFlipX(item.flipped);
        // All buttons of a dialog get the same handler, which can tell them apart by the sender's
        // tag.
        auto* button = engine::MenuItemSprite::create(picture, nullptr, handler);
        button->setPosition(centre + item.offset);
        button->setTag(item.tag);
        auto* label = engine::BitmapLabel::create(Language::text(item.text), kFont);
        Widgets::fitWidth(label, button->contentSize().width - 16, 0.9f);
        label->setPosition(button->contentSize().width / 2, button->contentSize().height / 2);
        button->addChild(label);
        menu->addChild(button);
    }
    // A menu at the origin leaves the button positions in the dialog's own coordinates.
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    dialog->addChild(menu, 0, kDialogMenuTag);
    addChild(dialog, z, tag);
}

void ShopLayer::showBackMenuDialog() {
    addDialog(kNoticeTag, kBackMenuDialogZ,
              {{"回到主菜单", 0.9f, {0, 70}},
               {"退出游戏会丢失现在的", 0.7f, {0, 30}},
               {"所有得分，是否真的退出", 0.7f, {0, 0}}},
              {{"确定", {-60, -60}, kConfirmTag, false}, {"取消", {60, -60}, kCancelTag, true}},
              [this](Node* sender) { dialogBackMenuCallBack(sender); });
}

void ShopLayer::dialogBackMenuCallBack(Node* sender) {
    Config& c = config();
    // The run score is entered before saving, so the save comes after it. The question is not
    // removed here because the start menu takes over. Cancelling stays in the shop and has to do
    // both: clear the flag and remove the dialog. Another tag does nothing.
    if (sender->tag() == kConfirmTag) {
        c.resetScoreOnStart = true;
        c.exitDialogOpen = false;
        ScoreTable::enterRunScore();
        c.saveData();
        Screens::showStartMenu(Screens::From::ShopNotice);
    } else if (sender->tag() == kCancelTag) {
        c.exitDialogOpen = false;
        removeChildByTag(kNoticeTag);
    }
}

void ShopLayer::showDialog() {
    // Set together with adding the dialog. showFailB uses the same flag and tag, so
    // dialogButtonCallBack closes either of them.
    config().dialogOpen = true;
    addDialog(kNoticeTag, kShopDialogZ, {{"已拥有高等级装备,", 0.9f, {0, 50}}, {"请勿购买.", 0.9f, {-55, 0}}},
              {{"确定", {0, -60}}}, [this](Node*) { dialogButtonCallBack(); });
}

void ShopLayer::showFailB() {
    config().dialogOpen = true;
    addDialog(kNoticeTag, kShopDialogZ, {{"失败", 0.9f, {0, 50}}, {"购买失败", 0.9f, {0, 0}}},
              {{"确定", {0, -60}}}, [this](Node*) { dialogButtonCallBack(); });
}

void ShopLayer::showSuccessDialog() {
    // A separate flag, so closing a notice does not mark the success dialog as closed.
    config().successDialogOpen = true;
    addDialog(kSuccessTag, kShopDialogZ, {{"恭喜购买成功", 0.9f, {0, 40}}}, {{"确定", {0, -45}}},
              [this](Node*) { successButtonCallBack(); });
}

void ShopLayer::dialogButtonCallBack() {
    Widgets::playButtonSound();
    removeChildByTag(kNoticeTag);
    config().dialogOpen = false;
}

void ShopLayer::successButtonCallBack() {
    Widgets::playButtonSound();
    removeChildByTag(kSuccessTag);
    config().successDialogOpen = false;
}
