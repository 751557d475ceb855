#pragma once
// Scenes that animate the change from the running scene to a new one.
#include <vector>

#include "engine/Layer.h"
#include "engine/Touch.h"

namespace engine {

// Shows the outgoing and the incoming scene for a while, then hands over to the incoming one.
// The incoming scene enters at the start and gets "entry transition finished" at the end.
// Input meanwhile ends it at once; a touch goes on to the incoming scene if that already showed.
class TransitionScene : public Scene, public InputHold {
  public:
    const char* className() const override { return "TransitionScene"; }
    float duration() const { return duration_; }
    Scene* incomingScene() const { return in_.get(); }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    bool yieldToInput() override;
    // The scenes drawn now, which snapshots show inside the transition.
    std::vector<const Node*> snapshotExtraChildren() const override;

  protected:
    TransitionScene(float duration, Scene* incoming);
    // Draw both scenes at the given progress (0..1).
    virtual void drawProgress(Renderer& renderer, float progress) = 0;
    // Whether the incoming scene is drawn at this progress (0..1).
    virtual bool showsIncoming(float) const { return true; }
    // Whether the outgoing scene is drawn at this progress.
    virtual bool showsOutgoing(float) const { return true; }
    Scene* outgoing() const { return out_.get(); }
    float progress() const;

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
    bool showsIncoming(float progress) const override { return progress >= kHalfway; }
    bool showsOutgoing(float progress) const override { return progress < kHalfway; }
    static constexpr float kHalfway = 0.5f;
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
