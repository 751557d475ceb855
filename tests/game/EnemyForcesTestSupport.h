#pragma once
// A running battle field for the enemy-side tests: a scene with a plain layer as the battle
// layer, fresh unit lists, fresh shared state and a log capture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "Config.h"
#include "UnitSprite.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/RecordingAudioBackend.h"

namespace enemytest {

constexpr float kFrame = 1.0f / 60;

// The shipped resources, so frames have their real sizes.
inline std::string shippedResources() {
    return std::string(PELAGOR_SOURCE_DIR) + "/Resources";
}

class BattleField : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::instance().resetForTests();
        engine::AudioEngine::instance().resetForTests();
        Config::sharedConfig();
        Config::resetForTests();
        engine::FileUtils::instance().setResourceRoot(shippedResources());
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
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().mainLoop(kFrame);
    }

    // Children of the battle layer with the tag.
    std::vector<engine::Node*> childrenTagged(int tag) const {
        std::vector<engine::Node*> found;
        for (engine::Node* child : layer->children())
            if (child->tag() == tag)
                found.push_back(child);
        return found;
    }

    // Names of the sound effects started since the last call.
    static std::vector<std::string> soundsPlayed() {
        auto& backend =
            static_cast<engine::RecordingAudioBackend&>(engine::AudioEngine::instance().backend());
        std::vector<std::string> names;
        for (const auto& effect : backend.takeEffects()) names.push_back(effect.name);
        return names;
    }

    // True when a line logged since the test began equals text.
    bool logged(const std::string& text) const { return hasLine(log, text); }

    // True when a line the capture holds equals text.
    static bool hasLine(const testsupport::LogCapture& capture, const std::string& text) {
        for (const std::string& line : capture.lines())
            if (line == text)
                return true;
        return false;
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
