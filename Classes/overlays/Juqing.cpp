#include "overlays/Juqing.h"

#include <iterator>

#include "app/Config.h"
#include "app/Language.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {

constexpr int kTouchPriority = 4;
constexpr int kPageZ = 1;
constexpr float kTextScale = 0.8f;
constexpr float kPortraitInset = 30;
constexpr float kTapHintY = 40;
// The skip button, top right, clear of the page a tap turns.
constexpr int kSkipZ = 2;
constexpr float kSkipInset = 20;
// How many pages of the intro the player has seen, kept across runs: quitting during the intro
// shows it again, and then it offers to skip what was seen.
constexpr const char* kPagesSeenKey = "introPagesSeen";

// One page of the intro. Text lines are separated by carriage return, line feed, line feed.
struct IntroPage {
    const char* picture;
    float pictureScaleY;
    // Null when the page has no portrait; it sits inset in the picture's corner at its anchor.
    const char* portrait;
    engine::Vec2 portraitAnchor;
    // Null when the page has no text.
    const char* text;
    engine::Vec2 textPosition;
};

const IntroPage kPages[] = {
    {"taskbg.png",
     1.4f,
     nullptr,
     {},
     "公历3520年, 地球已经濒临毁灭,\r\n\n"
     "人类联邦派出了最后的探险船---“\r\n\n"
     "希望号”, 试图前往从未到达过的\r\n\n"
     "第四象限深渊星域,最后寻找适宜\r\n\n"
     "人类生存的星球.",
     {50, 300}},
    {"dialogbg_juqing.png",
     1.4f,
     "general.png",
     {1, 1},
     "     约翰上校，\r\n\n"
     " 你是我们人类最后的希望！\r\n\n"
     " 请务必完成任务！",
     {50, 310}},
    {"dialogbg_juqing.png",
     1.4f,
     "john.png",
     {0, 1},
     "                是的，长官! 联邦万岁！\r\n\n"
     " 为人类的希望出发！\r\n\n"
     "立即启动主引擎,升空倒计时3,2,1\r\n\n"
     "...........",
     // Low enough that the first line stands clear of the portrait above it.
     {50, 264}},
    {"leader.png", 1.0f, nullptr, {}, nullptr, {}},
};
// The flag list below is sized by this count, so a new page also needs its own flag there; a
// missing entry would be a null member pointer.
constexpr int kPageCount = static_cast<int>(std::size(kPages));

// The flag of the page now showing, per page.
constexpr bool ConfigFields::*kSteps[kPageCount] = {&ConfigFields::introStep1, &ConfigFields::introStep2,
                                                    &ConfigFields::introStep3, &ConfigFields::introStep4};

Config& config() {
    return *Config::sharedConfig();
}

// A point kPortraitInset inside the corner of the size that the anchor names.
engine::Vec2 insetCorner(engine::Vec2 anchor, engine::Size size) {
    // With a size of 480 x 300, anchor {1, 1} gives {450, 270} and anchor {0, 1} gives {30, 270}.
    // The portrait uses the same anchor, so its own corner lands on that point.
    return {anchor.x * size.width + (anchor.x > 0 ? -kPortraitInset : kPortraitInset),
            anchor.y * size.height + (anchor.y > 0 ? -kPortraitInset : kPortraitInset)};
}

}  // namespace

Juqing* Juqing::create() {
    Juqing* layer = new Juqing();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Scene* Juqing::scene() {
    return Widgets::sceneHolding(create());
}

bool Juqing::init() {
    if (!engine::Layer::init())
        return false;
    Config& c = config();
    for (int i = 0; i < kPageCount; ++i) c.*kSteps[i] = i == 0;
    winSize = engine::Director::instance().winSize();
    setTouchEnabled(true);
    setKeypadEnabled(true);
    engine::Sprite* background = engine::Sprite::create("levelBg1.png");
    background->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(background);
    seenBefore = engine::KeyValueStore::instance().getInteger(kPagesSeenKey, 0) > 0;
    addSkipButton();
    addPage(0);
    return true;
}

void Juqing::addSkipButton() {
    engine::MenuItemSprite* skip = Widgets::labelledButton("button.png", seenBefore ? "已看过，跳过" : "跳过",
                                                           [this](engine::Node*) { skipAll(); });
    skip->setAnchorPoint({1, 1});
    skip->setPosition(winSize.width - kSkipInset, winSize.height - kSkipInset);
    // A story seen before offers its skip first: Enter or the pad's A presses it.
    skip->setDefaultButton(seenBefore);
    engine::Menu* menu = engine::Menu::create({skip});
    menu->setPosition(0, 0);
    addChild(menu, kSkipZ);
}

void Juqing::addPage(int index) {
    if (index < 0 || index >= kPageCount) {
        engine::log("Juqing: there is no intro page %d", index + 1);
        return;
    }
    const IntroPage& page = kPages[index];
    engine::Layer* layer = engine::Layer::create();
    engine::Sprite* picture = engine::Sprite::create(page.picture);
    picture->setScaleY(page.pictureScaleY);
    picture->setPosition(winSize.width / 2, winSize.height / 2);
    layer->addChild(picture);
    if (page.portrait) {
        engine::Sprite* portrait = engine::Sprite::create(page.portrait);
        portrait->setAnchorPoint(page.portraitAnchor);
        portrait->setPosition(insetCorner(page.portraitAnchor, picture->contentSize()));
        picture->addChild(portrait);
    }
    if (page.text) {
        engine::BitmapLabel* text = engine::BitmapLabel::create(Language::text(page.text), "juqing1.fnt");
        text->setScale(kTextScale);
        text->setAnchorPoint({0, 0});
        text->setPosition(page.textPosition);
        layer->addChild(text);
    }
    Widgets::addTapHint(layer, {winSize.width / 2, kTapHintY});
    addChild(layer, kPageZ, index + 1);
    engine::KeyValueStore& store = engine::KeyValueStore::instance();
    if (store.getInteger(kPagesSeenKey, 0) < index + 1) {
        store.setInteger(kPagesSeenKey, index + 1);
        store.flush();
    }
}

void Juqing::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, kTouchPriority, true);
}

bool Juqing::onTouchBegan(const engine::Touch&) {
    return true;
}

void Juqing::onTouchEnded(const engine::Touch&) {
    turnPage();
}

bool Juqing::onKeyCommand(engine::KeyCommand command) {
    switch (command) {
        case engine::KeyCommand::Confirm:
            // A story seen before skips on Enter, as its skip button offers.
            seenBefore ? skipAll() : turnPage();
            return true;
        case engine::KeyCommand::Escape:
        case engine::KeyCommand::Pause:
            skipAll();
            return true;
        default:
            return false;
    }
}

void Juqing::onBackPressed() {
    skipAll();
}

void Juqing::skipAll() {
    Config& c = config();
    for (int i = 0; i < kPageCount; ++i) {
        if (c.*kSteps[i]) {
            Widgets::playButtonSound();
            c.*kSteps[i] = false;
            finish();
            return;
        }
    }
}

void Juqing::turnPage() {
    Config& c = config();
    for (int i = 0; i < kPageCount; ++i) {
        // The first raised flag names the current page. With page 2 showing, i is 1: tag 2 is
        // removed, introStep3 is raised and addPage(2) adds the layer with tag 3. The return then
        // stops the loop, which would otherwise find the new flag and run on to the end.
        if (!(c.*kSteps[i]))
            continue;
        // The flag falls before finish is called too, so a further tap while the screen changes
        // finds no flag set and does nothing.
        c.*kSteps[i] = false;
        if (i + 1 == kPageCount) {
            finish();
            return;
        }
        removeChildByTag(i + 1);
        c.*kSteps[i + 1] = true;
        addPage(i + 1);
        return;
    }
}

void Juqing::finish() {
    Config& c = config();
    c.isFirstGame = false;
    c.saveData();
    for (int page = 1; page <= kPageCount; ++page) removeChildByTag(page);
    Screens::showLevelSelect(Screens::From::StoryIntro);
}
