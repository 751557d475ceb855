/*
 * Runs the opening story from step flags in the shared Config: the raised flag names the message
 * that waits, and a table says which panel it takes away and what follows. armFirstStep raises the
 * first flag and showFirst puts up the matching panel, so both have to run before a tap can move
 * the story on. Each advance goes one row further; its last step and skipAll both record the level
 * as seen and answer true, which tells the caller to start the fight. The boss warning stands
 * apart from the story and keeps its sound id in Config.
 */
#include "battle/BattleMessages.h"

#include <algorithm>
#include <iterator>

#include "app/Config.h"
#include "app/Language.h"
#include "app/NodeTags.h"
#include "app/Widgets.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr int kStoryZ = node_tags::kStoryZ;
constexpr int kWarningTag = 909;
// Over the HUD, under the panels: the pause panel covers it.
constexpr int kWarningZ = node_tags::kHudZ + 50;

// Past the first chapter, levels open with one message; the introduction is level 0's alone.
constexpr int kLastChapterOneLevel = 7;
// The tap hint sits at the bottom of the message panel, the skip button just above its top right.
constexpr float kTapHintBelowCentre = 196;
constexpr int kSkipTag = 120;
constexpr float kSkipAboveCentre = 232;
constexpr float kSkipInset = 10;
// The highest level index whose opening messages were seen to their end, across runs.
constexpr const char* kSeenKey = "radioSeenUpTo";

// What a story tap does: the flag it acts on, the panel it takes away, and the flag and panel
// of the next message; no next flag means the fight starts.
struct StoryStep {
    bool ConfigFields::*flag;
    StoryPanel removed;
    bool ConfigFields::*nextFlag;
    StoryPanel next;
};
// Each row's next flag is the flag of the row below, so a level can enter partway and run to the
// end: level 0 enters at the first row and takes six taps, levels 1 to 7 enter at the third and
// take four. The last row's next panel is not read, because its next flag is null.
constexpr StoryStep kStorySteps[] = {
    {&ConfigFields::tapToFirstTwo, StoryPanel::FirstOne, &ConfigFields::tapToFirstTask, StoryPanel::FirstTwo},
    {&ConfigFields::tapToFirstTask, StoryPanel::FirstTwo, &ConfigFields::tapToSecondTask,
     StoryPanel::FirstTask},
    {&ConfigFields::tapToSecondTask, StoryPanel::FirstTask, &ConfigFields::tapToThirdTask,
     StoryPanel::SecondTask},
    {&ConfigFields::tapToThirdTask, StoryPanel::SecondTask, &ConfigFields::tapToFourthTask,
     StoryPanel::ThirdTask},
    {&ConfigFields::tapToFourthTask, StoryPanel::ThirdTask, &ConfigFields::tapToStart,
     StoryPanel::FourthTask},
    {&ConfigFields::tapToStart, StoryPanel::FourthTask, nullptr, StoryPanel::FourthTask},
};
// Past the first chapter the single message leads straight into the fight.
constexpr StoryStep kOneWordStep = {&ConfigFields::tapToSecondTask, StoryPanel::OneWordTask, nullptr,
                                    StoryPanel::OneWordTask};

Config& config() {
    return *Config::sharedConfig();
}

}  // namespace

void BattleMessages::armFirstStep() {
    if (config().currentLevel == 0) {
        config().tapToFirstTwo = true;
    } else {
        config().tapToSecondTask = true;
    }
}

// The panel chosen here has to agree with the flag armFirstStep raised, because advance finds the
// panel to remove through that flag's row.
void BattleMessages::showFirst() {
    const int level = config().currentLevel;
    if (level > kLastChapterOneLevel) {
        show(StoryPanel::OneWordTask);
    } else if (level != 0) {
        show(StoryPanel::FirstTask);
    } else {
        show(StoryPanel::FirstOne);
    }
}

// Looks at the flags alone, not at the panels on the layer. The one-word step needs no test of its
// own, as it shares tapToSecondTask with the table.
bool BattleMessages::waiting() const {
    const Config& c = config();
    return std::any_of(std::begin(kStorySteps), std::end(kStorySteps),
                       [&c](const StoryStep& step) { return c.*step.flag; });
}

bool BattleMessages::advance() {
    Config& c = config();
    for (const StoryStep& row : kStorySteps) {
        if (!(c.*row.flag))
            continue;
        // The same flag serves two stories, so the level decides. With tapToSecondTask raised,
        // level 3 swaps FirstTask for SecondTask, while level 8 removes OneWordTask and goes
        // straight to the fight.
        const bool oneWord = row.flag == kOneWordStep.flag && c.currentLevel > kLastChapterOneLevel;
        const StoryStep& step = oneWord ? kOneWordStep : row;
        c.*step.flag = false;
        layer.removeChildByTag(BattleStory::tag(step.removed));
        if (!step.nextFlag) {
            markSeen();
            // No panel shows again in this battle: their pictures make room for the fight's.
            engine::Director::instance().dropUnusedPictures();
            return true;
        }
        c.*step.nextFlag = true;
        show(step.next);
        // Leaving at once keeps one tap to one step: the loop would otherwise meet the flag just
        // raised in the next row and run on.
        return false;
    }
    // No message was waiting. The answer is the same as for a step that is not the last, so a
    // caller that must tell them apart asks waiting() first.
    return false;
}

bool BattleMessages::skipAll() {
    if (!waiting())
        return false;
    Config& c = config();
    for (const StoryStep& step : kStorySteps) {
        c.*step.flag = false;
        layer.removeChildByTag(BattleStory::tag(step.removed));
    }
    // No table row removes this panel, so it is taken away separately; the loop has already
    // cleared its flag.
    layer.removeChildByTag(BattleStory::tag(StoryPanel::OneWordTask));
    Widgets::playButtonSound();
    markSeen();
    engine::Director::instance().dropUnusedPictures();
    return true;
}

// Searches by tag on each call instead of keeping a pointer, so no stored pointer can outlive a
// panel that advance or skipAll removed.
engine::Node* BattleMessages::skipButton() const {
    for (const StoryStep& step : kStorySteps) {
        if (engine::Node* panel = layer.getChildByTag(BattleStory::tag(step.removed)))
            return panel->getChildByTag(kSkipTag);
    }
    engine::Node* panel = layer.getChildByTag(BattleStory::tag(StoryPanel::OneWordTask));
    return panel ? panel->getChildByTag(kSkipTag) : nullptr;
}

bool BattleMessages::onSkipButton(engine::Vec2 location) const {
    // The box is in world coordinates, so the location has to be too, not in the layer's own
    // space.
    const engine::Node* button = waiting() ? skipButton() : nullptr;
    return button && button->worldBoundingBox().containsPoint(location);
}

bool BattleMessages::isSkipButton(const engine::Node* node) const {
    // The null test matters: with no message up skipButton() is null as well, and a null node
    // would otherwise match it.
    return node && node == skipButton();
}

bool BattleMessages::seenBefore() {
    // One number covers all lower levels: with 3 stored, level 2 counts as seen and level 4 does
    // not. The default of -1 leaves even level 0 unseen.
    return engine::KeyValueStore::instance().getInteger(kSeenKey, -1) >= config().currentLevel;
}

void BattleMessages::markSeen() {
    // Besides saving a write, this keeps the stored level from going down when an earlier level is
    // played again.
    if (seenBefore())
        return;
    engine::KeyValueStore& store = engine::KeyValueStore::instance();
    store.setInteger(kSeenKey, config().currentLevel);
    store.flush();
}

void BattleMessages::addSkipButton(engine::Node& panel) {
    const engine::Size size = engine::Director::instance().winSize();
    const bool seen = seenBefore();
    engine::Sprite* button = engine::Sprite::create("button.png");
    // The anchor is the button's bottom right corner, so a wider picture grows to the left and
    // stays inside the screen edge.
    button->setAnchorPoint({1, 0});
    button->setPosition(size.width - kSkipInset, size.height / 2 + kSkipAboveCentre);
    const engine::Size box = button->contentSize();
    engine::BitmapLabel* label = Widgets::addLabel(button, seen ? "已看过，跳过" : "跳过", 0.9f, {0.5f, 0.5f},
                                                   {box.width / 2, box.height / 2});
    // The wording for seen messages is longer but uses the same button picture; the limit leaves 8
    // units free on either side of the centred label.
    Widgets::fitWidth(label, box.width - 16, 0.9f);
    button->setKeyFocusable(true);
    // Messages seen before offer their skip first: Enter or the pad's A presses it.
    button->setDefaultButton(seen);
    panel.addChild(button, 1, kSkipTag);
}

void BattleMessages::show(StoryPanel which) {
    const engine::Size size = engine::Director::instance().winSize();
    const int level = config().currentLevel;
    const StoryMessage* message = BattleStory::message(which, level);
    engine::Layer* panel = engine::Layer::create();
    engine::Sprite* background = engine::Sprite::create("taskbg.png");
    background->setScaleY(1.4f);
    background->setPosition(size.width / 2, size.height / 2);
    panel->addChild(background);
    if (message) {
        engine::BitmapLabel* text =
            engine::BitmapLabel::create(Language::text(message->text), BattleStory::font(which, level));
        text->setScale(0.8f);
        text->setAnchorPoint({0, 0});
        text->setPosition(message->x, message->y);
        panel->addChild(text);
    } else {
        // A missing message is only logged: the panel still gets its tap hint and skip button, so
        // the story can go on.
        engine::log("story: panel %d has no message for level %d", BattleStory::tag(which), level);
    }
    Widgets::addTapHint(panel, {size.width / 2, size.height / 2 - kTapHintBelowCentre});
    addSkipButton(*panel);
    // Without a portrait an empty sprite stands in, so the placing code below needs no null case.
    engine::Sprite* portrait =
        message && message->portrait ? engine::Sprite::create(message->portrait) : engine::Sprite::create();
    const engine::Size frame = background->contentSize();
    // The portrait is a child of the background, so its 30-unit margins are measured in that
    // picture's frame, not on the screen.
    if (BattleStory::portraitOnRight(which)) {
        portrait->setAnchorPoint({1, 1});
        portrait->setPosition(frame.width - 30, frame.height - 30);
    } else {
        portrait->setAnchorPoint({0, 1});
        portrait->setPosition(30, frame.height - 30);
    }
    background->addChild(portrait);
    layer.addChild(panel, kStoryZ, BattleStory::tag(which));
}

void BattleMessages::showWarning() {
    const engine::Size size = engine::Director::instance().winSize();
    Config& c = config();
    c.warningPlaying = true;
    // The id is kept in Config because stopAlarm is static and has no other way to find the
    // looping sound.
    c.warningSoundId =
        static_cast<int>(engine::AudioEngine::instance().playEffect("Music/warning.mp3", true));
    engine::Sprite* warning = engine::Sprite::create("warning.png");
    warning->setPosition(size.width / 2, size.height / 6 * 4);
    layer.addChild(warning, kWarningZ, kWarningTag);
    // Three blinks a second. The action does not take the sprite away; removeWarning does that by
    // its tag.
    warning->runAction(engine::Blink::create(3.0f, 9));
}

void BattleMessages::stopAlarm() {
    Config& c = config();
    c.warningPlaying = false;
    engine::AudioEngine::instance().stopEffect(static_cast<unsigned>(c.warningSoundId));
}

void BattleMessages::removeWarning() {
    layer.removeChildByTag(kWarningTag);
}
