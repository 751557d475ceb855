#pragma once
// In-process overlay screens for tests: fresh engine and shared state, a scratch store, taps on
// nodes, frame steps, and searches through the node tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Config.h"
#include "engine/Audio.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Touch.h"
#include "engine/Transition.h"

namespace overlay {

constexpr float kFrame = 1.0f / 60;

class OverlayTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::Director::instance().resetForTests();
        engine::AudioEngine::instance().resetForTests();
        Config::resetForTests();
        engine::FileUtils::instance().setResourceRoot(std::string(PELAGOR_SOURCE_DIR) + "/Resources");
        // One file per process: the suites run side by side.
        storePath = testing::TempDir() + "/overlay-test-" + std::to_string(getpid()) + ".store";
        std::remove(storePath.c_str());
        engine::KeyValueStore::instance().setFilePath(storePath);
        logSink = engine::addLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::Director::instance().resetForTests();
        engine::removeLogSink(logSink);
        Config::resetForTests();
        std::remove(storePath.c_str());
    }

    static Config& config() { return *Config::sharedConfig(); }
    static engine::KeyValueStore& store() { return engine::KeyValueStore::instance(); }

    // Forget the store's memory so the next read comes from its file.
    void reopenStore() { store().setFilePath(storePath); }

    // Run a new scene holding the layer; returns the layer.
    template <class L>
    static L* show(L* layer) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director::instance().runWithScene(scene);
        return layer;
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop(kFrame);
    }

    static void tapAt(engine::Vec2 at) {
        engine::TouchDispatcher::instance().touchBegan(1, at);
        engine::TouchDispatcher::instance().touchEnded(1, at);
    }

    // A tap at the centre of the node as drawn on the screen.
    static void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Rect box = node->worldBoundingBox();
        tapAt({box.midX(), box.midY()});
    }

    // The first node under root (root included) with the class name and tag (-2: any tag).
    static engine::Node* find(engine::Node* root, const std::string& className, int tag = -2) {
        if (!root)
            return nullptr;
        if (className == root->className() && (tag == -2 || root->tag() == tag))
            return root;
        for (engine::Node* child : root->children()) {
            if (engine::Node* found = find(child, className, tag))
                return found;
        }
        return nullptr;
    }

    // The first node under root whose label text is the text.
    static engine::BitmapLabel* findText(engine::Node* root, const std::string& text) {
        if (!root)
            return nullptr;
        const std::string* shown = root->snapshotText();
        if (shown && *shown == text)
            return dynamic_cast<engine::BitmapLabel*>(root);
        for (engine::Node* child : root->children()) {
            if (engine::BitmapLabel* found = findText(child, text))
                return found;
        }
        return nullptr;
    }

    // The menu item with the tag under root.
    static engine::Node* item(engine::Node* root, int tag) {
        for (const char* kind : {"MenuItemImage", "MenuItemSprite", "MenuItemToggle"}) {
            if (engine::Node* found = find(root, kind, tag))
                return found;
        }
        return nullptr;
    }

    // The button whose text is the text, under root.
    static engine::Node* button(engine::Node* root, const std::string& text) {
        engine::BitmapLabel* label = findText(root, text);
        return label ? label->parent() : nullptr;
    }

    static engine::RecordingAudioBackend& audio() {
        return dynamic_cast<engine::RecordingAudioBackend&>(engine::AudioEngine::instance().backend());
    }

    // The names of the effects started since the last call.
    static std::vector<std::string> effectsPlayed() {
        std::vector<std::string> names;
        for (const auto& effect : audio().takeEffects()) names.push_back(effect.name);
        return names;
    }

    // The scene a running transition leads to, and the transition's class name and duration.
    struct SceneChange {
        std::string transition;
        float duration = 0;
        std::string layer;
    };
    static SceneChange sceneChange() {
        step();
        SceneChange change;
        auto* transition =
            dynamic_cast<engine::TransitionScene*>(engine::Director::instance().runningScene());
        if (!transition)
            return change;
        change.transition = transition->className();
        change.duration = transition->duration();
        engine::Scene* incoming = transition->incomingScene();
        if (incoming && !incoming->children().empty())
            change.layer = incoming->children().front()->className();
        return change;
    }

    bool logged(const std::string& line) const {
        for (const std::string& entry : logLines) {
            if (entry == line)
                return true;
        }
        return false;
    }

    std::string storePath;
    std::vector<std::string> logLines;
    int logSink = 0;
};

}  // namespace overlay
