#pragma once
// The start menu: the first screen after launch and the one every way back leads to.
#include "engine/Layer.h"

class MyJniHelper_C;

// The menu layer: asks the host for the sound preference and sets the volumes from it.
class StartMenu : public engine::Layer {
public:
    // The value the host's answer callback stored; 50 means sound on.
    static int soundTag;

    // A new start menu layer, auto-released, or null when the layer cannot be set up.
    static StartMenu* create();
    // A new scene holding a new start menu.
    static engine::Scene* scene();

    const char* className() const override { return "StartMenu"; }
    bool init() override;
    void onExit() override;
    ~StartMenu() override;

private:
    StartMenu() = default;
    // Send request 50 and take the volumes and sound flags from the host's answer.
    void applyHostSoundPreference();

    MyJniHelper_C* hostBridge = nullptr;
    int startLatch = 0;
};
