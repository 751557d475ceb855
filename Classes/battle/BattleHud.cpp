#include "battle/BattleHud.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "app/Config.h"
#include "app/Difficulty.h"
#include "app/Language.h"
#include "app/NodeTags.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

// The panels under the numbers, the hit-point bar over its frame, the numbers over the panels.
constexpr int kPanelZ = node_tags::kHudZ;
constexpr int kBarZ = node_tags::kHudZ + 1;
constexpr int kLabelZ = node_tags::kHudZ + 2;
constexpr int kFullHp = 5;
constexpr float kHpBarWidth = 202;
constexpr float kHpBarHeight = 26;
constexpr int kScoreStep = 5;
constexpr float kDifficultyScale = 0.7f;
constexpr float kDifficultyRight = 410;
// The score panel's picture carries its words (Best, Score), in each language.
constexpr const char* kScorePanel = "scorebackground.png";

Config& config() {
    return *Config::sharedConfig();
}

}  // namespace

BattleHud::~BattleHud() {
    engine::NotificationCenter::instance().removeAllObservers(this);
    // The shared state must not point at this battle's label once it is gone.
    if (goldLabel && config().goldLabel == goldLabel)
        config().goldLabel = nullptr;
}

void BattleHud::build(engine::Layer& layer, std::function<void()> onPause) {
    const float h = engine::Director::instance().winSize().height;
    scoreLabel = engine::BitmapLabel::create("", "ziti.fnt");
    scoreLabel->setScale(0.9f);
    scoreLabel->setAnchorPoint({0, 1});
    layer.addChild(scoreLabel, kLabelZ, node_tags::kHud);
    scoreLabel->setPosition(90, h - 40);

    bestLabel = engine::BitmapLabel::create("", "ziti.fnt");
    bestLabel->setScale(0.7f);
    bestLabel->setAnchorPoint({0, 1});
    bestLabel->setPosition(90, h - 10);
    layer.addChild(bestLabel, kLabelZ, node_tags::kHud);
    showScoreAndBest();

    engine::Sprite* panel = engine::Sprite::create(kScorePanel);
    scorePanel = panel;
    // The options over a paused battle can switch the language; the words on the panel follow.
    engine::NotificationCenter::instance().addObserver(this, Language::kChangedNotification,
                                                       [this](engine::Ref*) { showLanguage(); });
    panel->setAnchorPoint({0, 1});
    panel->setPosition(0, h);
    layer.addChild(panel, kPanelZ, node_tags::kHud);
    goldLabel = engine::BitmapLabel::create("", "ziti.fnt");
    goldLabel->setScale(0.8f);
    goldLabel->setPosition(panel->contentSize().width * 0.5f, 23);
    panel->addChild(goldLabel, 3);
    showNumber(goldLabel, config().coin, goldOnLabel, goldText.data(), goldText.size());
    config().goldLabel = goldLabel;

    addHitPointBar(layer, h);
    addPauseButton(layer, std::move(onPause));
    addDifficultyLabel(layer, h);
}

// Normal is the game as it has always been; another mode is named, left of the pause button.
void BattleHud::addDifficultyLabel(engine::Layer& layer, float h) {
    const Difficulty::Mode mode = Difficulty::current();
    if (mode == Difficulty::Mode::Normal)
        return;
    modeLabel = Widgets::addLabel(&layer, Difficulty::row(mode).name, kDifficultyScale, {1, 0.5f},
                                  {kDifficultyRight, h - 80}, kLabelZ);
    modeLabel->setTag(node_tags::kHud);
}

void BattleHud::addHitPointBar(engine::Layer& layer, float h) {
    engine::Texture* texture = engine::TextureCache::instance().addImage("hp.png");
    hpBar = engine::Sprite::createWithTexture(texture);
    engine::Sprite* back = engine::Sprite::create("hpbackground.png");
    hpBar->setAnchorPoint({0, 1});
    back->setAnchorPoint({0, 1});
    hpBar->setPosition(272, h - 10);
    back->setPosition(262, h);
    layer.addChild(back, kPanelZ, node_tags::kHud);
    layer.addChild(hpBar, kBarZ, node_tags::kHud);
}

void BattleHud::addPauseButton(engine::Layer& layer, std::function<void()> onPause) {
    const engine::Size size = engine::Director::instance().winSize();
    engine::MenuItemImage* button = engine::MenuItemImage::create(
        "pause.png", "", [onPause = std::move(onPause)](engine::Node*) { onPause(); });
    button->setAnchorPoint({1, 0});
    button->setPosition(size.width, 0);
    pauseMenu = engine::Menu::create({button});
    pauseMenu->setAnchorPoint({0, 0});
    pauseMenu->setPosition(-5, size.height - 105);
    // A tap on the button while a message waits must reach the story instead.
    pauseMenu->setEnabled(false);
    layer.addChild(pauseMenu, kPanelZ, node_tags::kPauseButton);
}

void BattleHud::enablePause() {
    if (pauseMenu)
        pauseMenu->setEnabled(true);
}

// shownValue is the caller's cache for this label. The caches start at -1, so a first value of 0
// is still written. A null label leaves the cache alone, which makes calls before build harmless
// to it.
void BattleHud::showNumber(engine::BitmapLabel* label, int value, int& shownValue, char* text, size_t size) {
    if (!label || value == shownValue)
        return;
    shownValue = value;
    // The score counts up every frame of a fight: written without the formatting machinery.
    char* end = std::to_chars(text, text + size - 1, value).ptr;
    *end = '\0';
    label->setString(text);
}

void BattleHud::showLanguage() {
    if (modeLabel)
        modeLabel->setString(Language::text(Difficulty::row(Difficulty::current()).name));
    if (!scorePanel)
        return;
    engine::Texture* picture = engine::TextureCache::instance().addImage(kScorePanel);
    scorePanel->setTexture(picture, {0, 0, picture->size().width, picture->size().height});
}

void BattleHud::showGold() {
    showNumber(goldLabel, config().coin, goldOnLabel, goldText.data(), goldText.size());
}

// The best stays the rankings' top until the run passes it; it is entered when the run ends.
void BattleHud::showScoreAndBest() {
    showNumber(scoreLabel, shownScore, scoreOnLabel, numberText.data(), numberText.size());
    showNumber(bestLabel, std::max(config().maxScore, shownScore), bestOnLabel, numberText.data(),
               numberText.size());
}

void BattleHud::showRunScore() {
    shownScore = config().scoreValue;
    showScoreAndBest();
}

void BattleHud::update(bool fighting) {
    Config& c = config();
    if (shownScore < c.scoreValue)
        shownScore += kScoreStep;
    showScoreAndBest();
    showNumber(goldLabel, c.coin, goldOnLabel, goldText.data(), goldText.size());
    if (fighting && hpBar && c.shipHp != hpOnBar) {
        hpOnBar = c.shipHp;
        hpBar->setTextureRect({0, 0, static_cast<float>(c.shipHp) / kFullHp * kHpBarWidth, kHpBarHeight});
        hpBar->setAnchorPoint({0, 1});
    }
}
