/*
 * Builds the start screen from a background, a looping title, a central menu and corner buttons,
 * then routes touches and keys by its current state. The start item runs a flare that ends in
 * newGame; startLatch marks that phase, and further input then goes to skipFlare. Other menu items
 * pass through menuCallback, while the corner buttons are hit-tested by the layer itself. The
 * about view slides both button layers away and sets aboutShowing in the shared Config, which
 * makes the next released touch close it. Requests to the host go through hostBridge, created on
 * demand and deleted on exit.
 */
#include "menus/StartMenu.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Config.h"
#include "app/Language.h"
#include "app/MyJniHelper_C.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "level/Effect.h"
#include "menus/QuitQuestion.h"

int StartMenu::soundTag = 0;

namespace {

constexpr int kSoundRequest = 50;
constexpr int kQuitRequest = 100;
constexpr int kSoundOnAnswer = 50;
// The game's own volume scale: 10 is what it has always asked for as full volume.

constexpr int kStartTag = 30;
constexpr int kShopTag = 31;
constexpr int kAboutTag = 32;
constexpr int kMedalTag = 33;
constexpr int kQuitTag = 35;
constexpr int kMenuTag = 2;
constexpr int kAboutPanelTag = 1001;
constexpr int kQuitQuestionTag = 1002;
constexpr int kFlareTag = 1003;
constexpr int kQuitQuestionZ = 100;

// The menu from top to bottom.
struct MenuEntry {
    int tag;
    const char* label;
};
constexpr MenuEntry kMenuEntries[] = {
    {kStartTag, "start1.png"}, {kShopTag, "shop1.png"}, {kMedalTag, "medal1.png"},
    {kAboutTag, "about1.png"}, {kQuitTag, "quit1.png"},
};
constexpr float kMenuItemScale = 0.85f;
constexpr float kMenuPadding = 20;
constexpr float kMenuDrop = 100;

constexpr const char* kTitleFrames[] = {"menuAni1.png", "menuAni2.png", "menuAni3.png",
                                        "menuAni4.png", "menuAni5.png", "menuAni6.png"};
constexpr engine::Rect kTitleFrameRect{0, 0, 180, 90};
constexpr float kTitleFrameDelay = 0.08f;
constexpr float kTitlePause = 2.0f;

constexpr float kCornerInset = 40;
constexpr float kCornerLow = 30;
constexpr float kCornerHigh = 130;
constexpr uint8_t kPressedOpacity = 170;
constexpr uint8_t kClosedPanelOpacity = 1;
constexpr float kPanelMoveTime = 0.2f;

// The about view pushes the menu off at once and brings it back gently.
constexpr float kAboutLeaveTime = 0.005f;
constexpr float kAboutReturnTime = 0.2f;

// The about panel, top to bottom: the game, its version, licence and credits.
struct AboutLine {
    const char* text;
    float scale;
};
// Each text is used as a printf format with the version as its one argument. A line may hold at
// most one %s, and a literal percent sign must be doubled; the same goes for translations.
constexpr AboutLine kAboutLines[] = {
    {"星海远征 · Pelagor", 1.0f},
    {"版本 %s", 0.75f},
    {"许可：Pelagor 团队保留所有权利", 0.6f},
    {"图片、字体、音效：自制生成器", 0.6f},
    {"绘图 cairo，字形 FreeType", 0.6f},
    {"字体：文泉驿微米黑", 0.6f},
    {"（Apache-2.0 或 GPL-3+）", 0.6f},
    {"点击任意处返回", 0.6f},
};
// Eight lines start at 360 and step down by 42, so the last stands at 360 - 7 * 42 = 66. Another
// line would need room below that.
constexpr float kAboutFirstLineY = 360;
constexpr float kAboutLineSpacing = 42;

}  // namespace

StartMenu* StartMenu::create() {
    StartMenu* layer = new StartMenu();
    // A layer whose init fails has not been handed to the autorelease pool yet, so it is deleted
    // here directly.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Scene* StartMenu::scene() {
    return Widgets::sceneHolding(create());
}

bool StartMenu::init() {
    if (!engine::Layer::init())
        return false;
    Config* config = Config::sharedConfig();
    // Scene 0 is what onBackPressed and onKeyCommand test for before they act.
    config->sceneId = 0;
    startLatch = 0;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    // Runs ahead of the music at the end of init, so the sound switches are already applied when
    // playback starts.
    applyHostSoundPreference();

    // The size and the two layers must be in place before the add functions below, which position
    // by the one and attach to the others.
    screen = engine::Director::instance().winSize();
    menuLayer = engine::Layer::create();
    cornerLayer = engine::Layer::create();
    addChild(menuLayer, 1);
    addChild(cornerLayer, 1);
    engine::Sprite* background = engine::Sprite::create("menuBg.png");
    background->setPosition(screen.width / 2, screen.height / 2);
    addChild(background, 0);
    playAnim();
    addMainMenu();
    addCornerButtons();

    engine::AudioEngine::instance().playBackgroundMusic("Music/menu.mp3", true);
    engine::trace("isMusic==%d", config->isMusic);
    return true;
}

void StartMenu::applyHostSoundPreference() {
    if (!hostBridge)
        hostBridge = new MyJniHelper_C();
    // soundTag is read right after this call, so the host's answer must be stored by the time it
    // returns. A later answer counts the next time a start menu is made.
    hostBridge->callJavaMethod(kSoundRequest);
    // A host without sound silences both; a host with sound leaves the player's own
    // switches, saved from the options screen, as they are.
    if (soundTag != kSoundOnAnswer) {
        Config* config = Config::sharedConfig();
        config->isMusic = false;
        config->isSound = false;
    }
    Widgets::applySoundSwitches();
}

void StartMenu::playAnim() {
    engine::TextureCache& textures = engine::TextureCache::instance();
    std::vector<engine::SpriteFrame*> frames;
    for (const char* picture : kTitleFrames) {
        frames.push_back(engine::SpriteFrame::create(textures.addImage(picture), kTitleFrameRect, picture));
    }
    // The blank frame lets the title vanish briefly before the pause.
    frames.push_back(nullptr);
    // Six pictures and the blank make seven frames of 0.08, or 0.56 in total; with the pause of 2
    // a round takes about 2.56 seconds.
    engine::Animation* animation = engine::Animation::create(frames, kTitleFrameDelay);

    engine::Sprite* title = engine::Sprite::create();
    title->setScale(2.0f);
    // The top left corner is the fixed point, so the doubled title grows right and down from 67 in
    // and 51 below the top edge.
    title->setAnchorPoint({0, 1});
    title->setPosition(67, screen.height - 51);
    addChild(title);
    title->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Animate::create(animation), engine::DelayTime::create(kTitlePause))));
}

void StartMenu::addMainMenu() {
    std::vector<engine::MenuItem*> items;
    // The array order is the order on screen. Start gets a handler of its own because it must run
    // the flare before leaving; the others are told apart by tag in menuCallback, so a new entry
    // needs a case there as well.
    for (const MenuEntry& entry : kMenuEntries) {
        engine::MenuCallback handler =
            entry.tag == kStartTag
                ? engine::MenuCallback([this](engine::Node* sender) { flareEffect(sender); })
                : engine::MenuCallback([this](engine::Node* sender) { menuCallback(sender); });
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(
            engine::Sprite::create("menuDi1.png"), engine::Sprite::create("menuDi2.png"), std::move(handler));
        item->setTag(entry.tag);
        item->setScale(kMenuItemScale);
        engine::Sprite* label = engine::Sprite::create(entry.label);
        // The word is a child of the item, so it is placed in the item's own coordinates and
        // follows its scale.
        label->setPosition(item->contentSize().width / 2, item->contentSize().height / 2);
        item->addChild(label);
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::create(items);
    menu->alignItemsVerticallyWithPadding(kMenuPadding);
    menuLayer->addChild(menu, 1, kMenuTag);
    menu->setPosition(screen.width / 2, screen.height / 2 - kMenuDrop);
}

engine::Sprite* StartMenu::addCornerSprite(const char* picture, engine::Vec2 position, uint8_t opacity) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setPosition(position);
    sprite->setOpacity(opacity);
    sprite->setKeyFocusable(true);
    cornerLayer->addChild(sprite, 1);
    return sprite;
}

void StartMenu::addCornerButtons() {
    const float right = screen.width - kCornerInset;
    optionButton = addCornerSprite("option1.png", {kCornerInset, kCornerLow}, 255);
    moreButton = addCornerSprite("more.png", {right, kCornerLow}, 255);
    // The flag lives in the shared Config and outlives a layer. Left true from an earlier menu, it
    // would make menuCallback ignore its items and turn the first touch into closeAbout.
    Config::sharedConfig()->aboutShowing = false;
    // The state is -1 for closed and 1 for open.
    panelState = -1;
    // The panel's entry waits hidden until the panel opens. The game has no web page of its own,
    // so the panel holds help alone.
    helpButton = addCornerSprite("help.png", {right, kCornerHigh}, 0);
}

// The first call starts the sound and the flare, whose closing action calls newGame. A call with
// the latch already set goes to skipFlare instead, so a second tap does not start a second flare.
void StartMenu::flareEffect(engine::Node*) {
    if (startLatch != 0) {
        skipFlare();
        return;
    }
    onButtonEffect();
    Effect::create()->flareEffect(this, engine::CallFunc::create([this] { newGame(); }));
    // The flare is the child the effect added last; it is found again by tag to be cut short.
    engine::Node* flare = nullptr;
    // Compares arrival order rather than trusting the position in the list, so the newest child is
    // found however the children are sorted.
    for (engine::Node* child : children()) {
        if (!flare || child->arrivalOrder() > flare->arrivalOrder())
            flare = child;
    }
    if (flare)
        flare->setTag(kFlareTag);
    // Nothing but init sets this back to 0. After a flare has been cut short, a further tap still
    // lands in skipFlare, finds no child with the tag and opens no second screen.
    startLatch = 1;
}

void StartMenu::skipFlare() {
    engine::Node* flare = getChildByTag(kFlareTag);
    if (!flare)
        return;
    // Removing the flare stops its actions, so the next screen opens here and only here.
    removeChild(flare);
    newGame();
}

void StartMenu::onButtonEffect() {
    engine::AudioEngine::instance().playEffect("Music/start.mp3");
}

void StartMenu::newGame() {
    if (Config::sharedConfig()->isFirstGame) {
        Screens::showStoryIntro();
    } else {
        Screens::showLevelSelect(Screens::From::StartMenu);
    }
}

void StartMenu::menuCallback(engine::Node* sender) {
    // Sounds before the checks, so a press that is then ignored is still heard.
    Widgets::playButtonSound();
    if (!sender || Config::sharedConfig()->aboutShowing)
        return;
    switch (sender->tag()) {
        case kShopTag:
            openShop();
            break;
        case kAboutTag:
            showAbout();
            break;
        case kMedalTag:
            openLeaderboard();
            break;
        case kQuitTag:
            quitGame();
            break;
        default:
            break;
    }
}

void StartMenu::openShop() {
    Screens::openShop(Screens::From::StartMenu);
}

void StartMenu::openLeaderboard() {
    Screens::showLeaderboard();
}

void StartMenu::quitGame() {
    // Saved before the request goes out, so the stored state does not depend on this code running
    // on afterwards.
    Config::sharedConfig()->saveData();
    // onExit deletes the bridge and clears the pointer, so a new one may be needed here.
    if (!hostBridge)
        hostBridge = new MyJniHelper_C();
    hostBridge->callJavaMethod(kQuitRequest);
}

void StartMenu::showAbout() {
    // From here on menu items are ignored and the next released touch closes the view.
    Config::sharedConfig()->aboutShowing = true;
    // The corner layer drops by half the screen height and the menu layer moves left by its full
    // width. Both rest at {0, 0}, which is where closeAbout sends them back.
    cornerLayer->runAction(engine::MoveTo::create(kAboutLeaveTime, {0, -screen.height / 2}));
    menuLayer->runAction(engine::MoveTo::create(kAboutLeaveTime, {-screen.width, 0}));
    engine::Sprite* panel = engine::Sprite::create("selectBg.png");
    panel->setPosition(screen.width / 2, screen.height / 2);
    addChild(panel, 1, kAboutPanelTag);
    const float centreX = panel->contentSize().width / 2;
    float y = kAboutFirstLineY;
    for (const AboutLine& line : kAboutLines) {
        char text[128];
        std::snprintf(text, sizeof text, Language::text(line.text), PELAGOR_VERSION);
        engine::BitmapLabel* label = engine::BitmapLabel::create(text, Widgets::kFont);
        label->setPosition(centreX, y);
        // Leaves 40 of the panel's width free, so a long translation does not run to its edges.
        Widgets::fitWidth(label, panel->contentSize().width - 40, line.scale);
        panel->addChild(label);
        y -= kAboutLineSpacing;
    }
}

void StartMenu::closeAbout() {
    removeChildByTag(kAboutPanelTag);
    Config::sharedConfig()->aboutShowing = false;
    Widgets::playButtonSound();
    cornerLayer->runAction(engine::MoveTo::create(kAboutReturnTime, {0, 0}));
    menuLayer->runAction(engine::MoveTo::create(kAboutReturnTime, {0, 0}));
}

void StartMenu::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, -1, false);
}

bool StartMenu::cornerHit(const engine::Sprite* button, engine::Vec2 location) const {
    // A bounding box is in the parent's coordinates, so the screen point is converted into the
    // corner layer first. This keeps the test right while that layer is shifted.
    return button->boundingBox().containsPoint(cornerLayer->convertToNodeSpace(location));
}

bool StartMenu::onTouchBegan(const engine::Touch& touch) {
    if (startLatch != 0) {
        skipFlare();
        return true;
    }
    // The touch is claimed without dimming anything, so that its release reaches onTouchEnded and
    // closes the view.
    if (Config::sharedConfig()->aboutShowing)
        return true;
    const engine::Vec2 at = touch.location;
    if (cornerHit(optionButton, at)) {
        optionButton->setOpacity(kPressedOpacity);
    } else if (cornerHit(moreButton, at)) {
        moreButton->setOpacity(kPressedOpacity);
    } else if (panelState == 1 && cornerHit(helpButton, at)) {
        helpButton->setOpacity(kPressedOpacity);
    }
    return true;
}

void StartMenu::onTouchEnded(const engine::Touch& touch) {
    if (Config::sharedConfig()->aboutShowing) {
        closeAbout();
        return;
    }
    const engine::Vec2 at = touch.location;
    const bool onMore = cornerHit(moreButton, at);
    // The arrow shows the state this release is about to create.
    if (onMore)
        moreButton->setFlipY(panelState == -1);
    // Guarded because full opacity would make the hidden entry of a closed panel visible.
    if (panelState == 1)
        helpButton->setOpacity(255);

    if (cornerHit(optionButton, at)) {
        openOptions();
    } else if (onMore) {
        Widgets::playButtonSound();
        toggleCornerPanel();
    } else if (panelState == 1 && cornerHit(helpButton, at)) {
        openHelp();
    }
    // Both are restored wherever the finger lifts, since the button dimmed at the start need not
    // be the one under it now.
    restoreCornerOpacity();
}

void StartMenu::onTouchCancelled(const engine::Touch&) {
    if (panelState == 1)
        helpButton->setOpacity(255);
    restoreCornerOpacity();
}

void StartMenu::restoreCornerOpacity() {
    optionButton->setOpacity(255);
    moreButton->setOpacity(255);
}

void StartMenu::toggleCornerPanel() {
    const int old = panelState;
    // Negation swaps -1 and 1; a state of 0 would stay 0, so the field must never hold it.
    panelState = -old;
    const float right = screen.width - kCornerInset;
    const uint8_t opacity = panelState == 1 ? 255 : kClosedPanelOpacity;
    struct Slide {
        engine::Sprite* button;
        engine::Vec2 target;
    };
    // The height follows from the old state: opening has old = -1 and gives 2 * 50 + 30 = 130,
    // closing has old = 1 and gives 30, the height of the arrow button. The entry is created at
    // 130, so the first opening just fades it in.
    const Slide slides[] = {
        {helpButton, {right, (1 - old) * 50.0f + kCornerLow}},
    };
    for (const Slide& slide : slides) {
        // A quick second tap turns the panel round from where it is.
        slide.button->stopAllActions();
        slide.button->runAction(engine::MoveTo::create(kPanelMoveTime, slide.target));
        slide.button->runAction(engine::FadeTo::create(kPanelMoveTime, opacity));
    }
}

void StartMenu::openOptions() {
    Widgets::playButtonSound();
    Screens::showOptions();
}

void StartMenu::openHelp() {
    Widgets::playButtonSound();
    Screens::showHelp();
}

void StartMenu::onBackPressed() {
    const Config* config = Config::sharedConfig();
    if (config->sceneId == 0 && !config->aboutShowing)
        std::exit(0);
}

bool StartMenu::onKeyCommand(engine::KeyCommand command) {
    // Any key command cuts the flare short, not Escape alone.
    if (startLatch != 0) {
        skipFlare();
        return true;
    }
    const Config* config = Config::sharedConfig();
    if (command != engine::KeyCommand::Escape || config->sceneId != 0 || config->aboutShowing)
        return false;
    // A repeated Escape finds the question by its tag and does not stack a second one, yet still
    // counts as handled. Agreeing to quit takes the same path as the menu's quit item.
    if (!getChildByTag(kQuitQuestionTag)) {
        if (QuitQuestion* question = QuitQuestion::create([this] { quitGame(); }))
            addChild(question, kQuitQuestionZ, kQuitQuestionTag);
    }
    return true;
}

void StartMenu::onExit() {
    engine::Layer::onExit();
    delete hostBridge;
    // Cleared so that the destructor does not delete the bridge twice and quitGame can tell that
    // it has to make a new one.
    hostBridge = nullptr;
}

StartMenu::~StartMenu() {
    // Covers a layer destroyed without onExit, such as one whose init failed; deleting null does
    // nothing.
    delete hostBridge;
}
