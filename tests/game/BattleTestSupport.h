#pragma once
// In-process battles for tests: a fresh engine and shared state, the real battle layer in a
// running scene, taps and frame steps, and a scripted unit for the collision passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "app/Config.h"
#include "app/NodeTags.h"
#include "battle/GameLayer.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/RecordingAudioBackend.h"
#include "units/Ship.h"
#include "units/UnitSprite.h"

namespace battle {

using testsupport::kFrame;

// A unit with a box of its own size around its position that records what the passes do to it.
class ProbeUnit : public UnitSprite {
  public:
    static ProbeUnit* create(std::string name, std::vector<std::string>& events, engine::RefArray* list,
                             int hp = 1, engine::Size size = {20, 20}) {
        auto* unit = new ProbeUnit(std::move(name), events, list, hp);
        unit->setAnchorPoint({0.5f, 0.5f});
        unit->setContentSize(size);
        unit->autorelease();
        return unit;
    }
    const char* className() const override { return "ProbeUnit"; }

    void update(float) override {
        events_.push_back("update " + name_);
        if (hp < 1)
            active_ = false;
    }
    void destroy() override {
        events_.push_back("destroy " + name_);
        Config::sharedConfig()->scoreValue += reward;
        retain();
        removeFromParent();
        if (list_)
            list_->removeObject(this);
        release();
    }
    void hurt() override {
        events_.push_back("hurt " + name_);
        --hp;
        if (onHurt)
            onHurt();
    }
    engine::Rect collideRect() override {
        const engine::Size size = contentSize();
        return {position().x - size.width / 2, position().y - size.height / 2, size.width, size.height};
    }
    bool isActive() override { return active_; }

    int hp;
    // Points paid into the score when destroyed.
    int reward = 0;
    // Runs after each hit, for hits that change the lists.
    std::function<void()> onHurt;

  private:
    ProbeUnit(std::string name, std::vector<std::string>& events, engine::RefArray* list, int hitPoints)
        : hp(hitPoints), name_(std::move(name)), events_(events), list_(list) {}
    std::string name_;
    std::vector<std::string>& events_;
    engine::RefArray* list_;
    bool active_ = true;
};

// A fresh engine and shared state around every test, with the battle of a level on demand.
class BattleTest : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::freshStart();
        engine::KeyValueStore::instance().setFilePath(testsupport::scratchStorePath("battle-test"));
        logSink = engine::addLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::Director::instance().resetForTests();
        engine::removeLogSink(logSink);
        Config::resetForTests();
        std::remove(testsupport::scratchStorePath("battle-test").c_str());
    }

    static Config& config() { return *Config::sharedConfig(); }

    // The battle layer of the level, running, with its first story message up.
    GameLayer* openBattle(int level) {
        config().currentLevel = level;
        engine::Scene* scene = engine::Scene::create();
        layer = GameLayer::create();
        scene->addChild(layer);
        engine::Director::instance().runWithScene(scene);
        return layer;
    }

    // The battle of a level past the first chapter, with its one message tapped away.
    GameLayer* startFight(int level = 8) {
        openBattle(level);
        tap({240, 427});
        return layer;
    }

    // The ship held still where the test puts it: no entry, no fire, hits counting.
    Ship* parkShip(engine::Vec2 at) {
        Ship* ship = layer->state().ship;
        ship->stopAllActions();
        ship->setPosition(at);
        ship->setVisible(true);
        ship->canHurt = true;
        return ship;
    }

    static void tap(engine::Vec2 at) { testsupport::tapAt(at); }

    static void step(int frames = 1) { testsupport::stepFrames(frames); }

    // Step whole frames until the seconds have passed.
    static void wait(float seconds) { step(static_cast<int>(seconds * 60 + 0.5f)); }

    // Tap the middle of a node's box on the screen.
    static void tapNode(const engine::Node* node) {
        const engine::Rect box = node->worldBoundingBox();
        tap({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
    }

    // The first node under root (root included) that matches, depth first, or null.
    template <class Match>
    static engine::Node* findNode(engine::Node* root, const Match& match) {
        return testsupport::findNode(root, match);
    }

    // The node under root with the tag, at any depth.
    static engine::Node* findTagged(engine::Node* root, int tag) {
        return findNode(root, [tag](const engine::Node* node) { return node->tag() == tag; });
    }

    // The class of the running scene's first child: the screen that shows now.
    static std::string shownScreen() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (!scene || scene->children().empty())
            return "";
        return scene->children().front()->className();
    }

    static engine::RecordingAudioBackend& audio() { return testsupport::recordingAudio(); }

    // Children of the battle layer with the tag.
    int countTagged(int tag) const {
        int count = 0;
        for (engine::Node* child : layer->children()) count += child->tag() == tag;
        return count;
    }

    bool logged(const std::string& line) const { return testsupport::hasLine(logLines, line); }

    // The HUD labels are the battle layer's bitmap labels tagged as the HUD: score first, then best.
    engine::BitmapLabel* hudLabel(size_t index) const {
        std::vector<engine::BitmapLabel*> labels;
        for (engine::Node* child : layer->children()) {
            if (auto* label = dynamic_cast<engine::BitmapLabel*>(child);
                label && child->tag() == node_tags::kHud) {
                labels.push_back(label);
            }
        }
        return index < labels.size() ? labels[index] : nullptr;
    }

    GameLayer* layer = nullptr;
    std::vector<std::string> logLines;
    int logSink = 0;
};

// A ship on a plain layer of a running scene, with its own player bullet list: nothing moves the
// bullets, so every volley stays where it was fired.
class ShipTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        bullets = engine::RefArray::create();
        play_bullet = bullets.get();
        engine::Scene* scene = engine::Scene::create();
        field = engine::Layer::create();
        scene->addChild(field);
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        BattleTest::TearDown();
        play_bullet = nullptr;
    }

    Ship* addShip() {
        ship = Ship::create();
        field->addChild(ship, 3000, 1001);
        return ship;
    }

    engine::RefPtr<engine::RefArray> bullets;
    engine::Layer* field = nullptr;
    Ship* ship = nullptr;
};

}  // namespace battle
