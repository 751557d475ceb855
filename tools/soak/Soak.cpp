// The soak: the autopilot plays levels 1 to 36 in one process (shop visits and revives as it
// needs them), and between its moves the run is disturbed the way a player's phone would:
// a pause and resume in every fight, and a trip to the background and back. Built under the
// address and undefined-behaviour sanitizers (scripts/soak.sh), any finding stops the run; the
// peak resident memory of each level is printed so that growth shows.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Autopilot.h"
#include "HostOptions.h"
#include "HostSetup.h"
#include "NativeBridge.h"
#include "PilotInput.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Touch.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr long kFrameCap = 36L * 60 * 60 * 60;
constexpr long kPauseEvery = 1500;       // frames of play between pauses
constexpr long kBackgroundEvery = 2400;  // frames between trips to the background
constexpr long kAwayFrames = 30;
constexpr int kPauseMenuTag = 10;
constexpr int kPauseOverlayTag = 1600;
constexpr int kResumeTag = 32;

// Peak resident memory in KiB since the last reset (Linux).
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

engine::Node* battleLayer() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || scene->children().empty())
        return nullptr;
    engine::Node* layer = scene->children().front();
    return std::string(layer->className()) == "GameLayer" ? layer : nullptr;
}

// The first node under root with the tag, depth first.
engine::Node* tagged(engine::Node* root, int tag) {
    if (root->tag() == tag)
        return root;
    for (engine::Node* child : root->children()) {
        if (engine::Node* found = tagged(child, tag))
            return found;
    }
    return nullptr;
}

void tap(engine::Node* node) {
    const engine::Rect box = node->worldBoundingBox();
    const engine::Vec2 at{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    engine::TouchDispatcher::instance().touchBegan(9, at);
    engine::TouchDispatcher::instance().touchEnded(9, at);
}

// Tap the battle's pause button, or the overlay's resume button when it shows.
bool pauseOrResume() {
    engine::Node* layer = battleLayer();
    if (!layer)
        return false;
    if (engine::Node* overlay = layer->getChildByTag(kPauseOverlayTag)) {
        if (engine::Node* resume = tagged(overlay, kResumeTag)) {
            tap(resume);
            return true;
        }
        return false;
    }
    engine::Node* menu = layer->getChildByTag(kPauseMenuTag);
    if (!menu || menu->children().empty())
        return false;
    tap(menu->children().front());
    return true;
}

}  // namespace

int main() {
    HostOptions options;
    options.headless = true;
    options.dataDir = "/tmp/pelagor-soak-" + std::to_string(::getpid());
    if (!applyPathOptions(options))
        return 2;
    registerHostMethods(true, [] {});
    engine::setLogToStderr(false);
    pilot::Autopilot autopilot(pilotStyleOf("careful"), feedPilotInput);
    pelagor::nativeInit(480, 854);
    engine::Director& director = engine::Director::instance();
    size_t battlesSeen = 0;
    long pauses = 0;
    long trips = 0;
    resetPeak();
    std::printf("level  result  peak-rss-MiB\n");
    for (long frame = 0; frame < kFrameCap && !autopilot.campaignDone(); ++frame) {
        if (frame % kBackgroundEvery == kBackgroundEvery - 1) {
            pelagor::enterBackground();
            for (long away = 0; away < kAwayFrames; ++away) director.mainLoop(kFrameSeconds);
            pelagor::enterForeground();
            ++trips;
        }
        // A pause, then the resume a second later.
        if (frame % kPauseEvery == 0 || frame % kPauseEvery == 60)
            pauses += pauseOrResume() ? 1 : 0;
        autopilot.beforeFrame(frame);
        director.mainLoop(kFrameSeconds);
        const auto& battles = autopilot.battles();
        for (; battlesSeen < battles.size() && battles[battlesSeen].finished; ++battlesSeen) {
            const pilot::BattleRecord& b = battles[battlesSeen];
            std::printf("%5d  %-6s  %12.1f\n", b.level + 1, b.won ? "won" : "lost",
                        peakResidentKiB() / 1024.0);
            std::fflush(stdout);
            resetPeak();
        }
    }
    std::printf("%s; %ld pause taps, %ld trips to the background\n",
                autopilot.campaignDone() ? "all levels played" : "stopped", pauses, trips);
    return autopilot.campaignDone() ? 0 : 1;
}
