#pragma once
// A running battle field for the enemy-side tests: a scene with a plain layer as the battle
// layer, fresh unit lists, fresh shared state and a log capture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "TestSupport.h"
#include "app/Config.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "units/UnitSprite.h"

namespace enemytest {

using testsupport::kFrame;
using testsupport::shippedResources;

class BattleField : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::freshStart();
        for (engine::RefArray** units : unitLists()) {
            if (*units)
                (*units)->release();
            *units = engine::RefArray::create();
            (*units)->retain();
        }
        engine::Scene* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::instance().runWithScene(scene);
        // Far from everything, so coins stay put unless a test moves the ship.
        Config::sharedConfig()->shipPosition = {-10000, -10000};
    }

    void TearDown() override {
        engine::Director::instance().resetForTests();
        for (engine::RefArray** units : unitLists()) {
            if (*units)
                (*units)->release();
            *units = nullptr;
        }
        engine::FileUtils::instance().setResourceRoot(shippedResources());
    }

    static std::vector<engine::RefArray**> unitLists() {
        return {&play_bullet, &enemy_bullet, &enemy_items, &play_items};
    }

    // Run n frames of 1/60 s.
    static void frames(int n) { testsupport::stepFrames(n); }

    // Children of the battle layer with the tag.
    std::vector<engine::Node*> childrenTagged(int tag) const {
        std::vector<engine::Node*> found;
        for (engine::Node* child : layer->children())
            if (child->tag() == tag)
                found.push_back(child);
        return found;
    }

    // Names of the sound effects started since the last call.
    static std::vector<std::string> soundsPlayed() { return testsupport::takeEffectNames(); }

    // True when a line logged since the test began equals text.
    bool logged(const std::string& text) const { return hasLine(log, text); }

    // True when a line the capture holds equals text.
    static bool hasLine(const testsupport::LogCapture& capture, const std::string& text) {
        return testsupport::hasLine(capture.lines(), text);
    }

    // Number of logged lines that contain text.
    int loggedContaining(const std::string& text) const {
        int count = 0;
        for (const std::string& line : log.lines())
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    engine::Layer* layer = nullptr;
    testsupport::LogCapture log;
};

// The next n draws the game will take after seeding the generator with seed.
inline std::vector<double> drawsAfterSeed(long seed, int n) {
    srand48(seed);
    std::vector<double> draws;
    for (int i = 0; i < n; ++i) draws.push_back(Config::randomFraction());
    srand48(seed);
    return draws;
}

}  // namespace enemytest
