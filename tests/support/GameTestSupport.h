#pragma once
// Helpers for game tests that run screens in this process: a fresh start, frame steps, taps,
// the sounds started, log lines and searches through the node tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/Config.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Touch.h"

namespace testsupport {

constexpr float kFrame = 1.0f / 60;

// The shipped resources, so frames have their real sizes.
inline std::string shippedResources() {
    return std::string(PELAGOR_SOURCE_DIR) + "/Resources";
}

// The engine and the shared state back to their construction values, reading the shipped resources.
inline void freshStart() {
    engine::Director::instance().resetForTests();
    engine::AudioEngine::instance().resetForTests();
    Config::sharedConfig();
    Config::resetForTests();
    engine::FileUtils::instance().setResourceRoot(shippedResources());
}

// A store file of this process for the stem: the suites run side by side, each test in its own process.
inline std::string scratchStorePath(const std::string& stem) {
    return testing::TempDir() + "/" + stem + "-" + std::to_string(getpid()) + ".store";
}

// Run frames of 1/60 s.
inline void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop(kFrame);
}

// Press and lift the first finger at the point, with no frame between.
inline void tapAt(engine::Vec2 at) {
    engine::TouchDispatcher::instance().touchBegan(1, at);
    engine::TouchDispatcher::instance().touchEnded(1, at);
}

// The headless audio backend, which records what the game plays.
inline engine::RecordingAudioBackend& recordingAudio() {
    return dynamic_cast<engine::RecordingAudioBackend&>(engine::AudioEngine::instance().backend());
}

// The names of the effects started since the last call.
inline std::vector<std::string> takeEffectNames() {
    std::vector<std::string> names;
    for (const auto& effect : recordingAudio().takeEffects()) names.push_back(effect.name);
    return names;
}

// True when one of the lines equals the line.
inline bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& entry : lines) {
        if (entry == line)
            return true;
    }
    return false;
}

// The first node under root (root included) that matches, depth first, or null.
template <class Match>
engine::Node* findNode(engine::Node* root, const Match& match) {
    if (!root)
        return nullptr;
    if (match(root))
        return root;
    for (engine::Node* child : root->children()) {
        if (engine::Node* found = findNode(child, match))
            return found;
    }
    return nullptr;
}

}  // namespace testsupport
