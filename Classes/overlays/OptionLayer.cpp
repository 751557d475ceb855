#include "overlays/OptionLayer.h"

#include "app/Config.h"
#include "app/Language.h"
#include "app/Screens.h"
#include "app/SkillLayout.h"
#include "app/Widgets.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Touch.h"
#include "overlays/DifficultyRow.h"

namespace {

constexpr int kSceneId = 2;
constexpr int kTouchPriority = 0;
constexpr int kPanelZ = 1;
constexpr int kPictureZ = 3;
constexpr float kLabelScale = 0.8f;
// The difficulty row stands above the panel, clear of its title.
constexpr float kDifficultyRowAbove = 50;
// The compact switch stands right of the two placement pictures, in the panel's points.
constexpr float kCompactX = 372;
constexpr float kCompactLabelY = 90;
constexpr float kCompactSwitchY = 40;
constexpr float kCompactLabelWidth = 72;

void toggleCompact() {
    Widgets::playButtonSound();
    SkillLayout::setCompact(!SkillLayout::compact());
}

Config& config() {
    return *Config::sharedConfig();
}

// The picture of a placement ID; anything but 1 reads as not chosen, so a bad store cannot
// index past the two pictures.
const char* pictureFor(const std::array<const char*, 2>& images, int id) {
    return images[id == 1 ? 1 : 0];
}

void showPicture(engine::Sprite* sprite, const char* file) {
    engine::Texture* texture = engine::TextureCache::instance().addImage(file);
    // A picture that cannot be loaded gives an empty rectangle, so the null texture is not asked
    // for its size.
    const engine::Size size = texture ? texture->size() : engine::Size{};
    sprite->setTexture(texture, {0, 0, size.width, size.height});
    sprite->setAnchorPoint({0, 0});
}

}  // namespace

OptionLayer* OptionLayer::create() {
    OptionLayer* layer = new OptionLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Scene* OptionLayer::scene() {
    return Widgets::sceneHolding(create());
}

bool OptionLayer::init() {
    if (!engine::Layer::init())
        return false;
    Config& c = config();
    c.sceneId = kSceneId;
    // build reads winSize and also runs again on a language change, so the size is stored here
    // once, before the first build.
    winSize = engine::Director::instance().winSize();
    setTouchEnabled(true);
    build();
    return true;
}

void OptionLayer::build() {
    const Config& c = config();
    const engine::Vec2 centre{winSize.width / 2, winSize.height / 2};
    if (c.menuToOption) {
        engine::Sprite* background = engine::Sprite::create("background.png");
        background->setPosition(centre);
        addChild(background, 0);
    }
    engine::Sprite* setBg = engine::Sprite::create("pauseBg.png");
    setBg->setPosition(centre);
    addChild(setBg, kPanelZ);
    addSwitches(setBg);
    if (c.menuToOption)
        DifficultyRow::add(setBg, setBg->contentSize().height + kDifficultyRowAbove);
    engine::Sprite* title = engine::Sprite::create("setText.png");
    title->setAnchorPoint({0, 1});
    title->setPosition(30, setBg->contentSize().height - 10);
    setBg->addChild(title);
    addPlacementPictures();
}

void OptionLayer::addSwitches(engine::Sprite* setBg) {
    const Config& c = config();
    Widgets::addLabel(setBg, "音   效 :", kLabelScale, {0, 0}, {20, 173});
    Widgets::addLabel(setBg, "音   乐 :", kLabelScale, {0, 0}, {210, 173});
    Widgets::addLabel(setBg, "技 能 按 钮 位 置:", kLabelScale, {0, 0}, {20, 132});
    engine::MenuItemToggle* sound =
        Widgets::onOffSwitch(c.isSound, {140, 173}, [this](engine::Node*) { setSound(); });
    engine::MenuItemToggle* music =
        Widgets::onOffSwitch(c.isMusic, {340, 173}, [this](engine::Node*) { setMusic(); });
    engine::MenuItemSprite* backButton =
        Widgets::labelledButton("button.png", "返回", [this](engine::Node*) { back(); });
    backButton->setAnchorPoint({0, 0});
    backButton->setPosition(60, -122);
    // Enter with no focus leaves the options rather than flipping a switch.
    backButton->setDefaultButton(true);
    // Each language is offered under its own name.
    const bool english = Language::current() == Language::Code::English;
    engine::MenuItemSprite* languageButton = Widgets::labelledButton(
        "button.png", english ? "中文" : "English", [this](engine::Node* sender) { switchLanguage(sender); });
    languageButton->setAnchorPoint({0, 0});
    languageButton->setPosition(280, -122);
    // The compact layout: the skill buttons small at the lower edge, beside the two sides.
    Widgets::fitWidth(Widgets::addLabel(setBg, "紧凑", kLabelScale, {0, 0}, {kCompactX, kCompactLabelY}),
                      kCompactLabelWidth, kLabelScale);
    engine::MenuItemToggle* compact = Widgets::onOffSwitch(
        SkillLayout::compact(), {kCompactX, kCompactSwitchY}, [](engine::Node*) { toggleCompact(); });
    engine::Menu* menu = engine::Menu::create({sound, music, compact, backButton, languageButton});
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    setBg->addChild(menu);
}

void OptionLayer::addPlacementPictures() {
    // Both sprites start without a picture; showPlacement at the end gives them theirs, and
    // onTouchBegan needs both pointers set.
    leftPicture = engine::Sprite::create();
    leftPicture->setKeyFocusable(true);
    leftPicture->setPosition(120, 295);
    addChild(leftPicture, kPictureZ);
    rightPicture = engine::Sprite::create();
    rightPicture->setKeyFocusable(true);
    rightPicture->setPosition(270, 295);
    addChild(rightPicture, kPictureZ);
    showPlacement();
}

void OptionLayer::showPlacement() {
    const Config& c = config();
    showPicture(leftPicture, pictureFor(leftImages, c.leftID));
    showPicture(rightPicture, pictureFor(rightImages, c.rightID));
    // Both sides use the same picture files, so the right one is mirrored to face the other edge.
    rightPicture->setFlipX(true);
}

void OptionLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, kTouchPriority, true);
}

bool OptionLayer::onTouchBegan(const engine::Touch& touch) {
    // The box is in world coordinates, like the touch location. A tap that misses both pictures
    // changes nothing but is still claimed.
    if (leftPicture->worldBoundingBox().containsPoint(touch.location)) {
        choosePlacement(true);
    } else if (rightPicture->worldBoundingBox().containsPoint(touch.location)) {
        choosePlacement(false);
    }
    return true;
}

void OptionLayer::choosePlacement(bool left) {
    Config& c = config();
    // A tap on the edge already chosen ends here, without a redraw or a save.
    if ((left ? c.leftID : c.rightID) == 1)
        return;
    // The chosen side's flag and ID are set after the reset, so the reset cannot undo them. Only
    // that side is written here; clearing the other one is left to resetSkill.
    c.resetSkill();
    (left ? c.skillLeft : c.skillRight) = true;
    (left ? c.leftID : c.rightID) = 1;
    showPlacement();
    c.saveData();
}

// The save writes the switches after its flush; flushing again keeps the player's choice
// even if the game ends before the next save.
void OptionLayer::keepSoundChoice() {
    engine::KeyValueStore::instance().flush();
    Widgets::applySoundSwitches();
}

void OptionLayer::setSound() {
    // The click is requested before the flag flips, so it is played under the old setting; the new
    // one takes effect in keepSoundChoice, after the save.
    Widgets::playButtonSound();
    Config& c = config();
    c.isSound = !c.isSound;
    c.saveData();
    keepSoundChoice();
}

void OptionLayer::setMusic() {
    Widgets::playButtonSound();
    Config& c = config();
    // As with the sound flag, flipping comes before saveData so that the new value is the one
    // saved, and the volumes follow last.
    c.isMusic = !c.isMusic;
    c.saveData();
    keepSoundChoice();
}

void OptionLayer::switchLanguage(engine::Node* sender) {
    Widgets::playButtonSound();
    const bool english = Language::current() == Language::Code::English;
    // The language must change before build runs, because the labels are made anew there and take
    // their text at that moment.
    Language::choose(english ? Language::Code::Chinese : Language::Code::English);
    // The button and its menu are taken down inside their own callback: keep them to the frame's end.
    for (engine::Node* node : {sender, sender ? sender->parent() : nullptr}) {
        if (node) {
            node->retain();
            node->autorelease();
        }
    }
    // This also removes the sprites that leftPicture and rightPicture point to. build replaces
    // both pointers straight away, so nothing may use them between these two calls.
    removeAllChildren();
    build();
}

void OptionLayer::back() {
    Widgets::playButtonSound();
    const Config& c = config();
    // The start menu flag is tested first and wins if both are set; with neither set, only the
    // click is heard.
    if (c.menuToOption) {
        Screens::showStartMenu(Screens::From::Options);
    } else if (c.pauseToOption) {
        // This removes the options layer itself; nothing of it is used afterwards.
        Screens::backToPauseOverBattle();
    }
}
