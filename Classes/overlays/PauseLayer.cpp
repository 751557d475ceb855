/*
 * Builds the panel shown over a paused battle and carries out what its buttons ask for. init
 * registers the overlay in the shared Config, pauses the music and builds the panel; after that,
 * work starts from button callbacks, which tell their buttons apart by tag. Coins and skill counts
 * live in Config, so a purchase changes them there and then refreshes the labels here and the
 * battle's display. While a dialog is up, dialogOpen blocks the buy and command buttons. Resuming,
 * opening the options or leaving for the menu takes the overlay away.
 */
#include "overlays/PauseLayer.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "app/Config.h"
#include "app/ScoreTable.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "engine/Audio.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace {

constexpr uint8_t kShade = 100;
constexpr int kPanelZ = 5;
constexpr float kLabelScale = 0.8f;
constexpr float kSkillSpacing = 120;
constexpr float kCommandSpacing = 130;

// Both dialogs carry this one tag, so closeDialog can remove whichever is up; that relies on only
// one being open at a time.
constexpr int kDialogTag = 9000;
constexpr int kFailDialogZ = 10;
constexpr int kLeaveDialogZ = 20001;
constexpr int kLeaveMenuTag = 100;

// A buy button's tag is this plus its offer's index, giving 20, 21 and 22; buyCallBack subtracts
// it again to find the offer.
constexpr int kFirstBuyTag = 20;
// Command buttons are tagged kMenuTag plus their place in kCommandNames, so this and the next two
// tags must stay consecutive and in that table's order.
constexpr int kMenuTag = 30;
constexpr int kOptionsButtonTag = 31;
constexpr int kResumeTag = 32;
constexpr int kLeaveTag = 50;
constexpr int kStayTag = 51;

// What the overlay sells: one bomb, one health pack, one shield.
struct SkillOffer {
    const char* name;
    const char* icon;
    // A pointer to member, so one routine can read and raise whichever Config counter the offer
    // stands for.
    int ConfigFields::*count;
    // Where the count stands, from the panel's centre.
    float countOffsetX;
};

// A row's position is the offer's index everywhere: it selects the price in pauseSkillPrice, the
// label in countLabels, the buy button's tag and the count the battle refreshes. Reordering rows
// means reordering those too, and countLabels has room for just three.
constexpr SkillOffer kOffers[] = {
    {"炸弹", "jn02.png", &ConfigFields::boomCount, -90},
    {"血包", "jn03.png", &ConfigFields::bloodCount, 35},
    {"护盾", "jn04.png", &ConfigFields::hudunCount, 150},
};
constexpr int kOfferCount = static_cast<int>(std::size(kOffers));

constexpr const char* kCommandNames[] = {"菜单", "设置", "继续"};
constexpr float kBuyWordScale = 0.7f;
constexpr float kBuyWordMargin = 18;
constexpr int kResumeCommand = 2;

Config& config() {
    return *Config::sharedConfig();
}

engine::Sprite* addFrame(engine::Node* parent, const char* frame, engine::Vec2 anchor,
                         engine::Vec2 position) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

}  // namespace

PauseLayer* PauseLayer::create() {
    PauseLayer* layer = new PauseLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The comparison matters when a newer overlay has already registered itself: destroying the older
// one must then leave the pointer alone.
PauseLayer::~PauseLayer() {
    // The shared state must not keep pointing at an overlay that is gone.
    if (config().pauseLayer == this)
        config().pauseLayer = nullptr;
}

bool PauseLayer::init() {
    if (!engine::ColorLayer::init())
        return false;
    setColor({0, 0, 0});
    setOpacity(kShade);
    winSize = engine::Director::instance().winSize();
    setContentSize(winSize);
    config().pauseLayer = this;
    // A paused fight is quiet: the music waits where it was until the player resumes.
    engine::AudioEngine::instance().pauseBackgroundMusic();
    // The sheets must be loaded before addPanel runs, because it looks up its icons by frame name.
    for (const char* sheet : {"fuck.plist", "ship2.plist", "coin.plist"}) {
        engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    }
    dialogOpen = false;
    addPanel();
    return true;
}

void PauseLayer::addPanel() {
    engine::Sprite* panel = engine::Sprite::create("pauseBg.png");
    panel->setPosition(winSize.width / 2, winSize.height / 2 + 70);
    addChild(panel, kPanelZ);
    const engine::Size p = panel->contentSize();

    engine::Sprite* title = engine::Sprite::create("pauseText.png");
    title->setAnchorPoint({0, 1});
    title->setPosition(30, p.height - 10);
    panel->addChild(title);

    for (int i = 0; i < kOfferCount; ++i) addSkillRow(panel, i);

    addFrame(panel, "IG1.png", {0, 1}, {p.width / 2 + 60, p.height - 30});
    coinLabel = Widgets::addLabel(panel, "", kLabelScale, {0, 1}, {p.width / 2 + 97, p.height - 30});
    showNumber(coinLabel, coinText, config().coin);

    addButtons(panel);
}

void PauseLayer::addSkillRow(engine::Sprite* panel, int index) {
    const SkillOffer& offer = kOffers[index];
    const engine::Size p = panel->contentSize();
    // Columns are 120 apart, so the three names start at x 50, 170 and 290.
    const float column = kSkillSpacing * static_cast<float>(index);
    Widgets::addLabel(panel, offer.name, kLabelScale, {0, 0}, {50 + column, 180});
    addFrame(panel, offer.icon, {0, 0.5f}, {35 + column, p.height / 2});
    // The count is placed from the panel's centre by the offer's own offset, not by column, so
    // changing kSkillSpacing does not move it.
    countLabels[index] = Widgets::addLabel(panel, "", kLabelScale, {0.5f, 0.5f},
                                           {p.width / 2 + offer.countOffsetX, p.height / 2 - 15});
    showNumber(countLabels[index], countText, config().*offer.count);
    addFrame(panel, "IG1.png", {0, 0}, {38 + column, 62});
    engine::BitmapLabel* price = Widgets::addLabel(panel, "", kLabelScale, {0, 0}, {74 + column, 60});
    showNumber(price, countText, config().pauseSkillPrice[index]);
}

void PauseLayer::addButtons(engine::Sprite* panel) {
    std::vector<engine::MenuItem*> items;
    for (int i = 0; i < kOfferCount; ++i) {
        engine::MenuItemImage* buy = engine::MenuItemImage::create(
            "excBuy.png", "", [this](engine::Node* node) { buyCallBack(node); });
        buy->setAnchorPoint({0, 0});
        buy->setPosition(30 + kSkillSpacing * static_cast<float>(i), 20);
        buy->setTag(kFirstBuyTag + i);
        // The picture is plain: the word is the game's, in the language in force.
        const engine::Size size = buy->contentSize();
        engine::BitmapLabel* word =
            Widgets::addLabel(buy, "购买", kBuyWordScale, {0.5f, 0.5f}, {size.width / 2, size.height / 2});
        // The margin covers both sides together: on a picture 100 wide the word may take 82, which
        // leaves 9 free at either end.
        Widgets::fitWidth(word, size.width - kBuyWordMargin, kBuyWordScale);
        items.push_back(buy);
    }
    for (int i = 0; i < static_cast<int>(std::size(kCommandNames)); ++i) {
        engine::MenuItemSprite* command = Widgets::labelledButton(
            "button.png", kCommandNames[i], [this](engine::Node* sender) { buttonCallBack(sender); });
        command->setAnchorPoint({0, 0});
        // The negative y puts this row below the panel's bottom edge; the x positions come to 25,
        // 155 and 285.
        command->setPosition(25 + kCommandSpacing * static_cast<float>(i), -122);
        command->setTag(kMenuTag + i);
        // Esc on the overlay goes back to the battle, and so does Enter with no focus.
        command->setBackButton(i == kResumeCommand);
        command->setDefaultButton(i == kResumeCommand);
        items.push_back(command);
    }
    engine::Menu* menu = engine::Menu::create(items);
    // With anchor and position at zero, the items' positions count as panel coordinates.
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    panel->addChild(menu);
}

// Formats into the caller's buffer and hands that to the label. The longest int, -2147483648,
// needs 11 characters and a terminator, which fits the 16 bytes of coinText and countText.
void PauseLayer::showNumber(engine::BitmapLabel* label, std::span<char> text, int value) {
    std::snprintf(text.data(), text.size(), "%d", value);
    label->setString(text.data());
}

// Buying -----------------------------------------------------------------------------------

void PauseLayer::buyCallBack(engine::Node* node) {
    if (dialogOpen || !node)
        return;
    const int index = node->tag() - kFirstBuyTag;
    if (index < 0 || index >= kOfferCount) {
        engine::log("PauseLayer: no offer behind button tag %d", node->tag());
        return;
    }
    Widgets::playButtonSound();
    buy(index);
}

void PauseLayer::buy(int index) {
    Config& c = config();
    const int price = c.pauseSkillPrice[index];
    // Having exactly the price is enough: 50 coins at a price of 50 leave 0. Nothing has been
    // changed before this check, so a refused purchase leaves coins and counts as they were.
    if (c.coin < price) {
        showFailB();
        return;
    }
    c.coin -= price;
    showNumber(coinLabel, coinText, c.coin);
    Screens::showBattleGold();
    const SkillOffer& offer = kOffers[index];
    // The increment comes first, so both displays below receive the count after the purchase.
    const int count = ++(c.*offer.count);
    showNumber(countLabels[index], countText, count);
    // The battle's own count shows the purchase at once, before the player resumes.
    Screens::showBattleSkillCount(index, count);
}

void PauseLayer::showFailB() {
    static constexpr DialogLine kLines[] = {{"失败", 0.9f, 50}, {"金币不足", 0.9f, 0}};
    engine::Sprite* dialog = addDialog({240, 427}, kFailDialogZ, kLines);
    const engine::Size d = dialog->contentSize();
    engine::MenuItemSprite* ok = Widgets::labelledButton(
        "dialogButton.png", "确定", [this](engine::Node* sender) { dialogButtonCallBack2(sender); });
    ok->setPosition(d.width / 2, d.height / 2 - 60);
    engine::Menu* menu = engine::Menu::create({ok});
    menu->setPosition(0, 0);
    dialog->addChild(menu);
    // From here the panel's buttons are ignored until closeDialog clears the flag.
    dialogOpen = true;
}

void PauseLayer::dialogButtonCallBack2(engine::Node*) {
    Widgets::playButtonSound();
    closeDialog();
}

void PauseLayer::closeDialog() {
    removeChildByTag(kDialogTag);
    dialogOpen = false;
}

// The labels, and the menu the caller adds later, are children of the returned sprite, so removing
// it by tag takes down the whole dialog. A line with aboveCentre 70 sits 70 above the middle, and
// one with 0 sits on it.
engine::Sprite* PauseLayer::addDialog(engine::Vec2 position, int zOrder, std::span<const DialogLine> lines) {
    engine::Sprite* dialog = engine::Sprite::create("dialogBg.png");
    dialog->setPosition(position);
    addChild(dialog, zOrder, kDialogTag);
    const engine::Size d = dialog->contentSize();
    for (const DialogLine& line : lines) {
        Widgets::addLabel(dialog, line.text, line.scale, {0.5f, 0.5f},
                          {d.width / 2, d.height / 2 + line.aboveCentre});
    }
    return dialog;
}

// Commands ---------------------------------------------------------------------------------

void PauseLayer::buttonCallBack(engine::Node* sender) {
    engine::trace("buttonCallBack");
    // A null sender becomes tag -1, which no case below matches, so it causes nothing beyond the
    // button sound.
    const int tag = sender ? sender->tag() : -1;
    engine::trace("tag==%d", tag);
    if (dialogOpen)
        return;
    Widgets::playButtonSound();
    switch (tag) {
        case kMenuTag:
            // showDialog does not raise this flag itself, so it has to be set here.
            dialogOpen = true;
            showDialog();
            break;
        case kOptionsButtonTag:
            openOptions();
            break;
        case kResumeTag:
            resume();
            break;
        default:
            break;
    }
}

void PauseLayer::openOptions() {
    // This removes the overlay itself; nothing of it is used afterwards.
    Screens::openOptionsOverBattle();
}

void PauseLayer::resume() {
    Config& c = config();
    // A warning that was under way is started again, and its new id replaces the stored one
    // because leaveForMenu stops the sound by that id.
    if (c.warningPlaying) {
        c.warningSoundId =
            static_cast<int>(engine::AudioEngine::instance().playEffect("Music/warning.mp3", true));
    }
    engine::AudioEngine::instance().resumeBackgroundMusic();
    Screens::resumeBattle();
    // This comes last because it can drop the final reference to the overlay; no member may be
    // used after it.
    removeFromParent();
}

void PauseLayer::showDialog() {
    static constexpr DialogLine kLines[] = {
        {"回到主菜单", 0.9f, 70}, {"退出游戏会丢失现在的", 0.7f, 30}, {"所有得分，是否真的退出", 0.7f, 0}};
    engine::Sprite* dialog = addDialog({winSize.width / 2, winSize.height / 2}, kLeaveDialogZ, kLines);
    const engine::Size d = dialog->contentSize();
    auto onTap = [this](engine::Node* sender) { dialogButtonCallBack(sender); };
    engine::MenuItemSprite* leave = Widgets::labelledButton("dialogButton.png", "确定", onTap);
    leave->setPosition(d.width / 2 - 60, d.height / 2 - 60);
    leave->setTag(kLeaveTag);
    engine::MenuItemSprite* stay = Widgets::labelledButton("dialogButton.png", "取消", onTap, true);
    stay->setPosition(d.width / 2 + 60, d.height / 2 - 60);
    stay->setTag(kStayTag);
    engine::Menu* menu = engine::Menu::create({leave, stay});
    menu->setPosition(0, 0);
    dialog->addChild(menu, 0, kLeaveMenuTag);
}

void PauseLayer::dialogButtonCallBack(engine::Node* sender) {
    if (!sender)
        return;
    Widgets::playButtonSound();
    if (sender->tag() == kLeaveTag) {
        leaveForMenu();
    } else if (sender->tag() == kStayTag) {
        closeDialog();
    }
}

// Ends the run: the score is entered before the save, and the director's pause is lifted here too,
// since the start menu would otherwise come up still paused.
void PauseLayer::leaveForMenu() {
    Config& c = config();
    if (c.warningPlaying)
        engine::AudioEngine::instance().stopEffect(static_cast<unsigned>(c.warningSoundId));
    c.resetScoreOnStart = true;
    ScoreTable::enterRunScore();
    c.saveData();
    Screens::showStartMenu(Screens::From::Pause);
    engine::Director::instance().resume();
    removeFromParent();
}
