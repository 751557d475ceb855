/*
 * Builds the labels, buttons, switches and scenes that screens share, and passes sounds and
 * volumes to the audio engine. Text is translated in addLabel, which the button and hint builders
 * also go through, so callers pass the untranslated text.
 */
#include "app/Widgets.h"

#include <vector>

#include <array>

#include "app/Config.h"
#include "app/Language.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/BitmapLabel.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace {
constexpr float kButtonTextScale = 0.9f;
constexpr const char* kBackText = "返回";
// The game has always set 10, not 1; the audio clamps it to full.
constexpr float kFullVolume = 10.0f;

// In the order of FightSound.
constexpr std::array kFightSounds{
    "Music/shot.mp3",     "Music/shipHit.mp3",    "Music/shipLost.mp3",
    "Music/bomb.mp3",     "Music/healthPack.mp3", "Music/shield.mp3",
    "Music/bossDown.mp3", "Music/levelWon.mp3",   "Music/levelLost.mp3",
};
// Taken off the whole width: a centred label keeps at least 8 points free on each side.
constexpr float kButtonTextMargin = 16;
constexpr float kHintScale = 0.7f;
constexpr float kHintBlinkSeconds = 1.2f;
constexpr float kSwitchPictureScale = 1.5f;
}  // namespace

engine::BitmapLabel* Widgets::addLabel(engine::Node* parent, const std::string& text, float scale,
                                       engine::Vec2 anchor, engine::Vec2 position, int zOrder) {
    engine::BitmapLabel* label = engine::BitmapLabel::create(Language::text(text), kFont);
    label->setScale(scale);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, zOrder);
    return label;
}

engine::MenuItemSprite* Widgets::labelledButton(const std::string& picture, const std::string& text,
                                                engine::MenuCallback callback, bool mirrored) {
    engine::Sprite* normal = engine::Sprite::create(picture);
    // Flips the picture only; the label is a child of the button, so its text is not mirrored.
    normal->setFlipX(mirrored);
    engine::MenuItemSprite* button = engine::MenuItemSprite::create(normal, nullptr, std::move(callback));
    const engine::Size size = button->contentSize();
    engine::BitmapLabel* label =
        addLabel(button, text, kButtonTextScale, {0.5f, 0.5f}, {size.width / 2, size.height / 2});
    fitWidth(label, size.width - kButtonTextMargin, kButtonTextScale);
    // Compares the text as passed in, not as translated by addLabel, so a back button is
    // recognised in any language.
    button->setBackButton(text == kBackText);
    return button;
}

engine::MenuItemToggle* Widgets::onOffSwitch(bool on, engine::Vec2 position, engine::MenuCallback callback) {
    std::vector<engine::MenuItem*> states;
    // The order matters: index 0 is the on picture and index 1 the off picture, as
    // setSelectedIndex below expects.
    for (const char* picture : {"optionOn.png", "optionOnBg.png"}) {
        engine::MenuItemImage* state = engine::MenuItemImage::create(picture, "", nullptr);
        state->setScale(kSwitchPictureScale);
        states.push_back(state);
    }
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::create(std::move(callback), states);
    toggle->setSelectedIndex(on ? 0 : 1);
    toggle->setAnchorPoint({0, 0});
    toggle->setPosition(position);
    return toggle;
}

// With width 184 and scale 0.9, a label 300 wide would take 270 and is scaled to 184 / 300, about
// 0.61, while one 100 wide takes 90 and keeps 0.9. The test for natural > 0 prevents a division by
// zero when an empty label meets a negative width, as on a button narrower than the margin.
void Widgets::fitWidth(engine::BitmapLabel* label, float width, float scale) {
    const float natural = label->contentSize().width;
    label->setScale(natural * scale > width && natural > 0 ? width / natural : scale);
}

engine::BitmapLabel* Widgets::addTapHint(engine::Node* parent, engine::Vec2 position) {
    engine::BitmapLabel* hint = addLabel(parent, "点击继续", kHintScale, {0.5f, 0.5f}, position);
    hint->runAction(engine::RepeatForever::create(engine::Blink::create(kHintBlinkSeconds, 1)));
    return hint;
}

void Widgets::playButtonSound() {
    engine::AudioEngine::instance().playEffect("Music/button.mp3");
}

void Widgets::playFightSound(FightSound moment) {
    // The enum value is the index and is not range-checked, so a new FightSound needs its file at
    // the same place in kFightSounds.
    engine::AudioEngine::instance().playEffect(kFightSounds[static_cast<size_t>(moment)]);
}

engine::Scene* Widgets::sceneHolding(engine::Node* layer) {
    engine::Scene* scene = engine::Scene::create();
    if (layer)
        scene->addChild(layer);
    return scene;
}

void Widgets::applySoundSwitches() {
    const Config& c = *Config::sharedConfig();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    // Switching off only sets the volume to zero, so the play functions here need not test the
    // switches, but this must run again after a switch changes.
    audio.setEffectsVolume(c.isSound ? kFullVolume : 0.0f);
    audio.setBackgroundMusicVolume(c.isMusic ? kFullVolume : 0.0f);
}
