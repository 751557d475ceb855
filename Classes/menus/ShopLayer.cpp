#include "menus/ShopLayer.h"

#include <algorithm>
#include <cstdio>

#include "app/Config.h"
#include "app/ScoreTable.h"
#include "app/Screens.h"
#include "menus/TableViewTestLayer.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kFont = "ziti.fnt";
constexpr const char* kOwnedPicture = "hasBuy.png";
constexpr const char* kForSalePicture = "excBuy.png";

// Tab pictures by tab ID: 0 normal, 1 selected; all three tabs share the pair.
constexpr std::array<const char*, 2> kTabPictures{"shopButton.png", "shopButtonSelect.png"};
constexpr int kFirstTabTag = 121;

constexpr int kNoticeTag = 9000;
constexpr int kSuccessTag = 9001;
constexpr int kShopDialogZ = 10;
constexpr int kBackMenuDialogZ = 20001;
constexpr int kDialogMenuTag = 100;
constexpr int kConfirmTag = 50;
constexpr int kCancelTag = 51;

// One skill counter of the skill page, by consumable row; icon tag 80 + 2 row, label one more.
struct SkillCounter {
    const char* icon;
    Vec2 iconAt;
    Vec2 labelAt;
    int ConfigFields::*count;
};
constexpr int kFirstCounterTag = 80;
constexpr std::array<SkillCounter, 4> kCounters{{
    {"jn01.png", {50, 183}, {90, 187}, &ConfigFields::lifeCount},
    {"jn02.png", {150, 178}, {190, 187}, &ConfigFields::boomCount},
    {"jn03.png", {240, 183}, {280, 187}, &ConfigFields::bloodCount},
    {"jn04.png", {345, 173}, {395, 187}, &ConfigFields::hudunCount},
}};

// Pack buttons carry 1050 + 3 row + column.
constexpr int kFirstPackTag = 1050;
constexpr int kPackTagStride = 3;
constexpr int kPacksPerRow = 2;

// One ship model or escort on offer: its card picture and its flags in the shared state.
struct Offer {
    const char* card;
    bool ConfigFields::*owned;
    bool ConfigFields::*selected;
};
constexpr int kFirstPlaneCardTag = 70;
constexpr int kFirstPlaneButtonTag = 100;
// The offers of a page: one card picture per entry of the numbered families.
template <size_t N>
constexpr std::array<Offer, N> offers(const std::array<const char*, N>& cards,
                                      const std::array<bool ConfigFields::*, N>& owned,
                                      const std::array<bool ConfigFields::*, N>& selected) {
    std::array<Offer, N> table{};
    for (size_t i = 0; i < N; ++i) table[i] = {cards[i], owned[i], selected[i]};
    return table;
}
constexpr auto kPlanes = offers<6>({"skill1.png", "skill2.png", "skill3.png", "skill4.png", "skill5.png", "skill6.png"},
                                   kHasBuyPlane, kIsSelectPlane);
constexpr int kFirstHuhangCardTag = 50;
constexpr int kFirstHuhangButtonTag = 200;
constexpr auto kHuhangs = offers<5>({"huhang1.png", "huhang2.png", "huhang3.png", "huhang4.png", "huhang5.png"},
                                    kHasBuyHuhang, kIsSelectHuhang);
// Escorts below this index are priced by huhangPrice and bought in order; the top ones are
// priced here and may be bought whatever else is owned.
constexpr int kLadderHuhangs = 3;
constexpr std::array<int, 2> kTopHuhangPrice{30000, 50000};

Config& config() {
    return *Config::sharedConfig();
}


// Cards stand in two rows of three.
Vec2 offerCardPosition(int index) {
    return index < 3 ? Vec2(52.0f + 128.0f * index, 465) : Vec2(128.0f * index - 332, 250);
}

void showPicture(engine::Sprite* sprite, const char* file) {
    engine::Texture* texture = engine::TextureCache::instance().addImage(file);
    sprite->setTexture(texture, {0, 0, texture->size().width, texture->size().height});
}

void showButtonPicture(engine::MenuItemImage* button, const char* file) {
    if (auto* picture = button ? dynamic_cast<engine::Sprite*>(button->normalImage()) : nullptr) {
        showPicture(picture, file);
    }
}

// Forget a pointer the shared state holds into this shop, so nothing reads it once it is gone.
template <class Stored, class Own>
void forget(Stored*& stored, Own* own) {
    if (stored == own)
        stored = nullptr;
}

}  // namespace

// One tab and the page it shows: where the tab stands, the tags torn down when the page goes,
// and how the page is built.
struct ShopLayer::PageInfo {
    float tabX;
    const char* tabIcon;
    int firstTag;
    int lastTag;
    bool ConfigFields::*pageOn;
    int ShopLayer::*buttonId;
    void (ShopLayer::*build)();
};

struct ShopLayer::DialogLine {
    const char* text;
    float scale;
    Vec2 offset;  // from the dialog's centre
};

struct ShopLayer::DialogButton {
    const char* text;
    Vec2 offset;  // from the dialog's centre
    int tag = -1;
    bool flipped = false;
};

const ShopLayer::PageInfo& ShopLayer::pageInfo(Page page) {
    static const std::array<PageInfo, 3> pages{{
        {71, "skill.png", kFirstCounterTag, kFirstCounterTag + 7, &ConfigFields::skillPageOn,
         &ShopLayer::skillButtonID, &ShopLayer::skillLayerAdd},
        {191, "plane.png", kFirstPlaneCardTag, kFirstPlaneCardTag + 5, &ConfigFields::planePageOn,
         &ShopLayer::planeButtonID, &ShopLayer::planeLayerAdd},
        {311, "huhang.png", kFirstHuhangCardTag, kFirstHuhangCardTag + 4, &ConfigFields::huhangPageOn,
         &ShopLayer::huhangButtonID, &ShopLayer::huhangLayerAdd},
    }};
    return pages[static_cast<size_t>(page)];
}

namespace {
constexpr std::array<ShopLayer::Page, 3> kPages{ShopLayer::Page::Skill, ShopLayer::Page::Plane,
                                                ShopLayer::Page::Huhang};
}  // namespace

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

ShopLayer::~ShopLayer() {
    Config& c = config();
    forget(c.shopGoldLabel, goldLabel.get());
    for (size_t i = 0; i < tabSprites.size(); ++i) forget(c.shopTabSprite[i], tabSprites[i]);
    for (size_t i = 0; i < countLabels.size(); ++i) forget(c.skillCountLabel[i], countLabels[i]);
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

    c.skillPageOn = true;
    c.planePageOn = false;
    c.huhangPageOn = false;
    skillButtonID = 1;
    planeButtonID = 0;
    huhangButtonID = 0;

    engine::Sprite* background = engine::Sprite::create("background.png");
    background->setAnchorPoint({0, 0});
    background->setPosition(0, 0);
    addChild(background, 0);
    shopBg = engine::Sprite::create("shopBg.png");
    shopBg->setAnchorPoint({0.5f, 0});
    shopBg->setPosition(winSize.width / 2, winSize.height - 687);
    addChild(shopBg, 1);

    buttonAdd();

    c.dialogOpen = false;
    c.exitDialogOpen = false;
    c.successDialogOpen = false;

    packList = TableViewTestLayer::create();
    c.packTable = packList;
    if (packList)
        addChild(packList, 5);

    skillLayerAdd();

    startLatch = 0;
    scheduleUpdate();
    return true;
}

void ShopLayer::onEnter() {
    engine::log("onEnter");
    engine::Layer::onEnter();
}

void ShopLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, -129, false);
}

// Frame: tabs, bottom buttons, gold -------------------------------------------------------------

void ShopLayer::buttonAdd() {
    Config& c = config();
    for (size_t i = 0; i < kPages.size(); ++i) {
        const PageInfo& page = pageInfo(kPages[i]);
        engine::Sprite* tab = engine::Sprite::create(kTabPictures[this->*page.buttonId]);
        tab->setAnchorPoint({0, 0});
        tab->setPosition(page.tabX, winSize.height - 178);
        engine::Sprite* icon = engine::Sprite::create(page.tabIcon);
        icon->setPosition(tab->contentSize().width / 2, tab->contentSize().height / 2);
        tab->addChild(icon);
        addChild(tab, 4, kFirstTabTag + static_cast<int>(i));
        tabSprites[i] = tab;
        c.shopTabSprite[i] = tab;
    }

    engine::Menu* menu = engine::Menu::create();
    const bool onlyFromWonLevel = c.gameToShop && !(c.selectToShop || c.menuToShop || c.goOnToShop);
    backLabel = addBottomButton(menu, onlyFromWonLevel ? "菜单" : "返回", {30, 55},
                                [this](Node*) { backCallBack(); });
    if (c.selectToShop || c.gameToShop) {
        addBottomButton(menu, "开始", {350, 55}, [this](Node*) { startCallBack(); });
    }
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
    auto* label = engine::BitmapLabel::create(text, kFont);
    label->setScale(0.9f);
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
    showGold();
    addChild(goldLabel.get(), 10);
    config().shopGoldLabel = goldLabel.get();
}

void ShopLayer::showGold() {
    std::snprintf(goldText.data(), goldText.size(), "%d", config().coin);
    goldLabel->setString(goldText.data());
    goldLabel->setAnchorPoint({0.5f, 0});
}

// Tabs and pages -------------------------------------------------------------------------------

bool ShopLayer::onTouchBegan(const engine::Touch& touch) {
    const Config& c = config();
    if (c.dialogOpen || c.exitDialogOpen)
        return true;
    for (size_t i = 0; i < kPages.size(); ++i) {
        if (!tabSprites[i]->worldBoundingBox().containsPoint(touch.location))
            continue;
        if (this->*pageInfo(kPages[i]).buttonId != 1)
            switchToPage(kPages[i]);
        break;
    }
    return true;
}

ShopLayer::Page ShopLayer::currentPage() const {
    for (Page page : kPages) {
        if (this->*pageInfo(page).buttonId == 1)
            return page;
    }
    return Page::Skill;
}

void ShopLayer::switchToPage(Page page) {
    Widgets::playButtonSound();
    tearDownPage(currentPage());
    Config& c = config();
    for (Page each : kPages) c.*pageInfo(each).pageOn = each == page;
    if (packList)
        packList->setVisible(page == Page::Skill);
    (this->*pageInfo(page).build)();
    resetButtonID();
    this->*pageInfo(page).buttonId = 1;
    showTabPictures();
}

void ShopLayer::tearDownPage(Page page) {
    const PageInfo& info = pageInfo(page);
    for (int tag = info.firstTag; tag <= info.lastTag; ++tag) removeChildByTag(tag);
    Config& c = config();
    switch (page) {
        case Page::Skill:
            for (size_t i = 0; i < countLabels.size(); ++i) forget(c.skillCountLabel[i], countLabels[i]);
            countLabels = {};
            break;
        case Page::Plane:
            planeButtons = {};
            break;
        case Page::Huhang:
            huhangButtons = {};
            break;
    }
}

void ShopLayer::showTabPictures() {
    for (size_t i = 0; i < kPages.size(); ++i) {
        showPicture(tabSprites[i], kTabPictures[this->*pageInfo(kPages[i]).buttonId]);
        tabSprites[i]->setAnchorPoint({0, 0});
    }
}

void ShopLayer::resetButtonID() {
    skillButtonID = 0;
    planeButtonID = 0;
    huhangButtonID = 0;
}

// Skill page ------------------------------------------------------------------------------------

void ShopLayer::skillLayerAdd() {
    Config& c = config();
    for (size_t row = 0; row < kCounters.size(); ++row) {
        const SkillCounter& counter = kCounters[row];
        const int iconTag = kFirstCounterTag + 2 * static_cast<int>(row);
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(counter.icon);
        icon->setScale(0.4f);
        icon->setAnchorPoint({0, 0});
        icon->setPosition(counter.iconAt);
        addChild(icon, 3, iconTag);

        auto* label = engine::BitmapLabel::create("", kFont);
        label->setScale(0.7f);
        label->setPosition(counter.labelAt);
        addChild(label, 3, iconTag + 1);
        countLabels[row] = label;
        c.skillCountLabel[row] = label;
        showSkillCount(static_cast<int>(row));
    }
}

void ShopLayer::showSkillCount(int row) {
    Config& c = config();
    shownCounts[row] = c.*kCounters[row].count;
    std::snprintf(c.skillCountText[row].data(), c.skillCountText[row].size(), "X %d", shownCounts[row]);
    countLabels[row]->setString(c.skillCountText[row].data());
    countLabels[row]->setAnchorPoint({0, 0});
}

void ShopLayer::update(float) {
    const Config& c = config();
    if (!c.skillPageOn)
        return;
    for (size_t row = 0; row < countLabels.size(); ++row) {
        if (countLabels[row] && c.*kCounters[row].count != shownCounts[row])
            showSkillCount(static_cast<int>(row));
    }
}

void ShopLayer::skillBuyCallBack(Node* sender) {
    Config& c = config();
    const Vec2 holder = sender->parent() ? sender->parent()->position() : Vec2();
    engine::log("node==%f,%f", holder.x, holder.y);
    const int pack = sender->tag() - kFirstPackTag;
    const int row = pack / kPackTagStride;
    const int column = pack % kPackTagStride;
    const bool knownPack = pack >= 0 && row < static_cast<int>(kCounters.size()) && column < kPacksPerRow;
    if (!knownPack) {
        engine::log("skill pack button with tag %d: there is no such pack; ignored", sender->tag());
    } else if (!anyDialogOpen() && c.packTouched) {
        Widgets::playButtonSound();
        const int price = c.skillPackPrice[row][column];
        if (c.coin < price) {
            showFailB();
        } else {
            c.coin -= price;
            c.*kCounters[row].count += c.skillPackCount[row][column];
            if (countLabels[row])
                showSkillCount(row);
            showSuccessDialog();
        }
    }
    showGold();
    c.saveData();
}

// Ship model and escort pages ---------------------------------------------------------------

void ShopLayer::addOfferCard(const char* picture, int index, int cardTag, int buttonTag, bool owned,
                             engine::MenuCallback handler, engine::MenuItemImage*& button) {
    engine::Sprite* card = engine::Sprite::create(picture);
    card->setAnchorPoint({0, 0});
    card->setPosition(offerCardPosition(index));
    button = engine::MenuItemImage::create(owned ? kOwnedPicture : kForSalePicture, "", std::move(handler));
    button->setPosition(card->contentSize().width / 2, card->contentSize().height / 2 - 80);
    button->setTag(buttonTag);
    engine::Menu* menu = engine::Menu::create({button});
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    card->addChild(menu);
    addChild(card, 4, cardTag);
}

void ShopLayer::planeLayerAdd() {
    const Config& c = config();
    for (int i = 0; i < static_cast<int>(kPlanes.size()); ++i) {
        addOfferCard(
            kPlanes[i].card, i, kFirstPlaneCardTag + i, kFirstPlaneButtonTag + i, c.*kPlanes[i].owned,
            [this](Node* sender) { planeBuyCallBack(sender); }, planeButtons[i]);
    }
}

void ShopLayer::huhangLayerAdd() {
    const Config& c = config();
    for (int i = 0; i < static_cast<int>(kHuhangs.size()); ++i) {
        addOfferCard(
            kHuhangs[i].card, i, kFirstHuhangCardTag + i, kFirstHuhangButtonTag + i, c.*kHuhangs[i].owned,
            [this](Node* sender) { huhangBuyCallBack(sender); }, huhangButtons[i]);
    }
}

void ShopLayer::planeBuyCallBack(Node* sender) {
    Config& c = config();
    const int tag = sender->tag();
    const int index = tag - kFirstPlaneButtonTag;
    if (index < 0 || index >= static_cast<int>(kPlanes.size())) {
        engine::log("ship model button with tag %d: there is no such model; ignored", tag);
    } else if (!anyDialogOpen()) {
        Widgets::playButtonSound();
        const bool anyOwned =
            std::any_of(kPlanes.begin(), kPlanes.end(), [&c](const Offer& o) { return c.*o.owned; });
        if (!anyOwned) {
            buyPlaneSuccess(tag);
        } else if (!(c.*kPlanes[index].owned)) {
            // Models are taken up the ladder only.
            if (tag < c.buyPlaneMax) {
                showDialog();
            } else {
                buyPlaneSuccess(tag);
            }
        }
    }
    c.saveData();
}

void ShopLayer::buyPlaneSuccess(int tag) {
    const int index = tag - kFirstPlaneButtonTag;
    if (index < 0 || index >= static_cast<int>(kPlanes.size())) {
        engine::log("ship model %d: there is no such model; ignored", index);
        return;
    }
    Config& c = config();
    c.*kPlanes[index].owned = true;
    c.buyPlaneMax = tag;
    showButtonPicture(planeButtons[index], kOwnedPicture);
    c.resetIsSelectPlane();
    c.*kPlanes[index].selected = true;
    goldLabel->setAnchorPoint({0.5f, 0});
    showSuccessDialog();
}

void ShopLayer::huhangBuyCallBack(Node* sender) {
    Config& c = config();
    const int tag = sender->tag();
    const int index = tag - kFirstHuhangButtonTag;
    if (index < 0 || index >= static_cast<int>(kHuhangs.size())) {
        engine::log("escort button with tag %d: there is no such escort; ignored", tag);
        c.saveData();
        return;
    }
    if (anyDialogOpen()) {
        c.saveData();
        return;
    }
    Widgets::playButtonSound();
    if (c.*kHuhangs[index].owned) {
        c.saveData();
        return;
    }
    if (index >= kLadderHuhangs) {
        // The top escorts are off the ladder, and their purchase waits for the next save.
        const int price = kTopHuhangPrice[index - kLadderHuhangs];
        if (c.coin >= price) {
            buyHuhang(index, price);
        } else {
            engine::showMessageBox("金钱不足，购买失败", "提示：");
        }
        return;
    }
    if (tag < c.buyHuhangMax) {
        showDialog();
        engine::log("hasBuy");
    } else if (c.coin < c.huhangPrice[index]) {
        showFailB();
    } else {
        buyHuhang(index, c.huhangPrice[index]);
    }
    c.saveData();
}

void ShopLayer::buyHuhang(int index, int price) {
    Config& c = config();
    c.coin -= price;
    showGold();
    c.*kHuhangs[index].owned = true;
    c.buyHuhangMax = kFirstHuhangButtonTag + index;
    showButtonPicture(huhangButtons[index], kOwnedPicture);
    c.resetIsSelectHuhang();
    c.*kHuhangs[index].selected = true;
    goldLabel->setAnchorPoint({0.5f, 0});
    showSuccessDialog();
}

// Start and back -------------------------------------------------------------------------------

bool ShopLayer::anyDialogOpen() const {
    const Config& c = config();
    return c.dialogOpen || c.exitDialogOpen || c.successDialogOpen;
}

void ShopLayer::startCallBack() {
    if (anyDialogOpen())
        return;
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
    engine::log("back/.....");
    if (anyDialogOpen())
        return;
    Widgets::playButtonSound();
    Config& c = config();
    if (c.goOnToShop) {
        closeShopOverBattle();
    } else if (c.gameToShop) {
        c.exitDialogOpen = true;
        showBackMenuDialog();
    } else if (c.menuToShop) {
        c.menuToShop = false;
        Screens::showStartMenu(Screens::From::Shop);
    } else if (c.selectToShop) {
        c.selectToShop = false;
        Screens::showLevelSelect(Screens::From::Shop);
    }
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
        removeFromParent();
    }
}

// Dialogs ----------------------------------------------------------------------------------------

void ShopLayer::addDialog(int tag, int z, std::initializer_list<DialogLine> lines,
                          std::initializer_list<DialogButton> buttons, const engine::MenuCallback& handler) {
    engine::Sprite* dialog = engine::Sprite::create("dialogBg.png");
    dialog->setPosition(winSize.width / 2, winSize.height / 2);
    const Vec2 centre(dialog->contentSize().width / 2, dialog->contentSize().height / 2);
    for (const DialogLine& line : lines) {
        auto* label = engine::BitmapLabel::create(line.text, kFont);
        label->setScale(line.scale);
        label->setPosition(centre + line.offset);
        dialog->addChild(label);
    }
    engine::Menu* menu = engine::Menu::create();
    for (const DialogButton& item : buttons) {
        engine::Sprite* picture = engine::Sprite::create("dialogButton.png");
        picture->setFlipX(item.flipped);
        auto* button = engine::MenuItemSprite::create(picture, nullptr, handler);
        button->setPosition(centre + item.offset);
        button->setTag(item.tag);
        auto* label = engine::BitmapLabel::create(item.text, kFont);
        label->setScale(0.9f);
        label->setPosition(button->contentSize().width / 2, button->contentSize().height / 2);
        button->addChild(label);
        menu->addChild(button);
    }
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
