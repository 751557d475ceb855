#pragma once
// Scenes that animate the change from the running scene to a new one.
#include "engine/Layer.h"

namespace engine {

// Shows the outgoing and the incoming scene for a while, then hands over to the incoming one.
// The incoming scene enters at the start and gets "entry transition finished" at the end.
class TransitionScene : public Scene {
public:
    const char* className() const override { return "TransitionScene"; }
    float duration() const { return duration_; }
    Scene* incomingScene() const { return in_.get(); }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;

protected:
    TransitionScene(float duration, Scene* incoming);
    // Draw both scenes at the given progress (0..1).
    virtual void drawProgress(Renderer& renderer, float progress) = 0;
    Scene* outgoing() const { return out_.get(); }

private:
    friend class Director;
    // The director hands over the scene that was running when the transition started.
    void takeOutgoing(Scene* outgoing);
    void finish();

    float duration_;
    float elapsed_ = 0;
    bool finished_ = false;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
};

// Fades the outgoing scene to black, then the incoming one in from black.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* incoming);
    const char* className() const override { return "TransitionFade"; }

private:
    using TransitionScene::TransitionScene;
    void drawProgress(Renderer& renderer, float progress) override;
};

// Slides the incoming scene in from the right edge over the outgoing one.
class TransitionSlideInRight : public TransitionScene {
public:
    static TransitionSlideInRight* create(float duration, Scene* incoming);
    const char* className() const override { return "TransitionSlideInRight"; }

private:
    using TransitionScene::TransitionScene;
    void drawProgress(Renderer& renderer, float progress) override;
};

// Slides the incoming scene in from the left edge over the outgoing one.
class TransitionSlideInLeft : public TransitionScene {
public:
    static TransitionSlideInLeft* create(float duration, Scene* incoming);
    const char* className() const override { return "TransitionSlideInLeft"; }

private:
    using TransitionScene::TransitionScene;
    void drawProgress(Renderer& renderer, float progress) override;
};

}  // namespace engine
