#pragma once
// The flash a removed bullet leaves: it shrinks while it fades out, and leaves its layer once
// faded. One action does what a spawn of a scale and a fade-then-remove did, with the same
// numbers frame by frame: a mass removal starts hundreds of flashes at once.
#include "engine/Actions.h"

class HitFlash final : public engine::FiniteTimeAction {
  public:
    // Scales by `factor` over `scaleSeconds` while fading to transparent over `fadeSeconds`,
    // then removes its target from its parent. Auto-released.
    static HitFlash* create(float scaleSeconds, float factor, float fadeSeconds);
    HitFlash* clone() const override;
    void startWithTarget(engine::Node* target) override;
    void advance(double dt) override;
    // Direct: hundreds of flashes step each frame of a mass removal.
    void step(float dt) override { HitFlash::advance(dt); }

  private:
    HitFlash(float scaleSeconds, float factor, float fadeSeconds);
    void scaleAt(float progress);
    void fadeAt(float progress);

    float scaleSeconds_;
    float fadeSeconds_;
    float factor_;
    float startScaleX_ = 1;
    float startScaleY_ = 1;
    float endScaleX_ = 1;
    float endScaleY_ = 1;
    uint8_t startOpacity_ = 0;
    bool scaling_ = false;
    bool fading_ = false;
    double elapsed_ = 0;
};
