#pragma once
// In-process overlay screens for tests: fresh engine and shared state, a scratch store, taps on
// nodes, frame steps, and searches through the node tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "app/Config.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Transition.h"

namespace overlay {

using testsupport::kFrame;

class OverlayTest : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::freshStart();
        storePath = testsupport::scratchStorePath("overlay-test");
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

    static void step(int frames = 1) { testsupport::stepFrames(frames); }

    static void tapAt(engine::Vec2 at) { testsupport::tapAt(at); }

    // A tap at the centre of the node as drawn on the screen.
    static void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Rect box = node->worldBoundingBox();
        tapAt({box.midX(), box.midY()});
    }

    // The first node under root (root included) with the class name and tag (-2: any tag).
    static engine::Node* find(engine::Node* root, const std::string& className, int tag = -2) {
        return testsupport::findNode(root, [&](const engine::Node* node) {
            return className == node->className() && (tag == -2 || node->tag() == tag);
        });
    }

    // The first node under root whose label text is the text.
    static engine::BitmapLabel* findText(engine::Node* root, const std::string& text) {
        return dynamic_cast<engine::BitmapLabel*>(testsupport::findNode(root, [&](const engine::Node* node) {
            const std::string* shown = node->snapshotText();
            return shown && *shown == text;
        }));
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

    static engine::RecordingAudioBackend& audio() { return testsupport::recordingAudio(); }

    // The names of the effects started since the last call.
    static std::vector<std::string> effectsPlayed() { return testsupport::takeEffectNames(); }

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

    bool logged(const std::string& line) const { return testsupport::hasLine(logLines, line); }

    std::string storePath;
    std::vector<std::string> logLines;
    int logSink = 0;
};

}  // namespace overlay
