#pragma once
// Every concrete action: timed changes, instant changes, composition, easing and frame animation.
//
// Time model: an action adds each frame's time to its own clock and ends once the clock comes
// within Scheduler::kFireTolerance of its duration, on exactly its end value. Composite actions
// hand the time a part ran past its end to the next part, so back-to-back runs never drift.
#include <concepts>
#include <functional>
#include <initializer_list>
#include <typeinfo>
#include <vector>

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite;

// An action that ends: it knows its duration and the time it ran past its end.
class FiniteTimeAction : public Action {
  public:
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override { advance(dt); }
    bool isDone() const override { return done_; }

    // Advance by dt seconds; containers use it to pass on time in double precision.
    virtual void advance(double dt) = 0;
    // Whole duration in seconds.
    float duration() const { return duration_; }
    // Seconds the last advance ran past the end (valid once done; float noise reads as 0).
    double leftover() const { return leftover_; }

  protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    // Mark the action done with the time it overran.
    void finish(double overrun);

    float duration_;

  private:
    bool done_ = false;
    double leftover_ = 0;
};

// A timed action that maps its clock to a progress from 0 to 1, passing exactly 1 at the end.
class IntervalAction : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void advance(double dt) override;
    // Apply the state at the given progress (0 at the start, exactly 1 at the end).
    virtual void update(float progress) = 0;

  protected:
    explicit IntervalAction(float duration) : FiniteTimeAction(duration) {}
    double elapsed_ = 0;
};

// An action that happens at once, on the step it is first advanced.
class InstantAction : public FiniteTimeAction {
  public:
    void advance(double dt) override;

  protected:
    InstantAction() : FiniteTimeAction(0) {}
    // Make the change; the target may be gone afterwards.
    virtual void execute() = 0;
};

// Instant actions ---------------------------------------------------------------------------

// Puts the target at a position.
class Place : public InstantAction {
  public:
    static Place* create(Vec2 position);
    Place* clone() const override;

  protected:
    void execute() override;

  private:
    explicit Place(Vec2 position) : position_(position) {}
    Vec2 position_;
};

// Shows, hides or flips the target's visibility.
class SetVisibility : public InstantAction {
  public:
    enum class Change { Show, Hide, Toggle };
    static SetVisibility* create(Change change);
    SetVisibility* clone() const override;
    // Show undoes hide and the other way round; a toggle undoes itself.
    SetVisibility* reverse() const override;

  protected:
    void execute() override;

  private:
    explicit SetVisibility(Change change) : change_(change) {}
    Change change_;
};

// Makes the target visible.
struct Show {
    static SetVisibility* create() { return SetVisibility::create(SetVisibility::Change::Show); }
};

// Makes the target invisible.
struct Hide {
    static SetVisibility* create() { return SetVisibility::create(SetVisibility::Change::Hide); }
};

// Flips the target's visibility.
struct ToggleVisibility {
    static SetVisibility* create() { return SetVisibility::create(SetVisibility::Change::Toggle); }
};

// Removes the target from its parent with clean-up.
class RemoveSelf : public InstantAction {
  public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override;

  protected:
    void execute() override;

  private:
    RemoveSelf() = default;
};

// Calls a function with the target.
class CallFuncN : public InstantAction {
  public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;

  protected:
    void execute() override;

  private:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    std::function<void(Node*)> function_;
};

// Calls a function that takes no arguments.
struct CallFunc {
    static CallFuncN* create(std::function<void()> function);
};

// Timed actions -----------------------------------------------------------------------------

// Waits.
class DelayTime : public IntervalAction {
  public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}

  private:
    explicit DelayTime(float duration) : IntervalAction(duration) {}
};

// Moves the target by an offset; composes with other moves of the same target.
class MoveBy : public IntervalAction {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    MoveBy(float duration, Vec2 delta) : IntervalAction(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves the target from where it is to a position.
class MoveTo : public IntervalAction {
  public:
    static MoveTo* create(float duration, Vec2 position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    MoveTo(float duration, Vec2 position) : IntervalAction(duration), end_(position) {}
    Vec2 end_;
    Vec2 start_;
};

// A cubic curve: two control points and an end point.
struct BezierPath {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

// Moves the target along a cubic curve given relative to its start; composes with other moves.
class BezierBy : public IntervalAction {
  public:
    static BezierBy* create(float duration, const BezierPath& path);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    BezierBy(float duration, const BezierPath& path) : IntervalAction(duration), path_(path) {}
    BezierPath path_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves the target from where it is along a cubic curve of absolute points, ending on its end.
class BezierTo : public IntervalAction {
  public:
    static BezierTo* create(float duration, const BezierPath& path);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    BezierTo(float duration, const BezierPath& path) : IntervalAction(duration), path_(path) {}
    BezierPath path_;
    Vec2 start_;
};

// Fades the target's opacity to a value.
class FadeTo : public IntervalAction {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    FadeTo(float duration, uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
    uint8_t end_;
    uint8_t start_ = 0;
};

// Fades the target in to full opacity.
struct FadeIn {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 255); }
};

// Fades the target out to transparent.
struct FadeOut {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 0); }
};

// Scales the target to a scale (uniform or per axis).
class ScaleTo : public IntervalAction {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  protected:
    ScaleTo(float duration, float scaleX, float scaleY)
        : IntervalAction(duration), endX_(scaleX), endY_(scaleY) {}
    float endX_;
    float endY_;
    float startX_ = 1;
    float startY_ = 1;
};

// Multiplies the target's scale by factors (uniform or per axis).
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

  private:
    ScaleBy(float duration, float factorX, float factorY)
        : ScaleTo(duration, factorX, factorY), factorX_(factorX), factorY_(factorY) {}
    float factorX_;
    float factorY_;
};

// Turns the target by an angle in degrees (clockwise).
class RotateBy : public IntervalAction {
  public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    RotateBy(float duration, float degrees) : IntervalAction(duration), angle_(degrees) {}
    float angle_;
    float start_ = 0;
};

// Turns the target from its angle straight to an angle in degrees (no wrap to the shorter way).
class RotateTo : public IntervalAction {
  public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    RotateTo(float duration, float degrees) : IntervalAction(duration), end_(degrees) {}
    float end_;
    float start_ = 0;
};

// Blinks the target a number of times: each blink flips its visibility for the first half of
// its slice; the visibility it had at the start comes back at the end.
class Blink : public IntervalAction {
  public:
    static Blink* create(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

  private:
    Blink(float duration, int blinks) : IntervalAction(duration), blinks_(blinks > 0 ? blinks : 0) {}
    int blinks_;
    bool originalVisible_ = true;
};

// Plays an animation's frames on a sprite, each for the animation's delay, over all its loops.
class Animate : public IntervalAction {
  public:
    // Null when the animation is null.
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    // Shows the original picture again when the animation asks for it.
    void stop() override;

  private:
    explicit Animate(Animation* animation);
    void showFrame(size_t index);

    RefPtr<Animation> animation_;
    size_t frameCount_;  // frames of all loops
    Sprite* sprite_ = nullptr;
    const std::type_info* castType_ = nullptr;  // the class of the last target, and whether it is a Sprite
    bool targetIsSprite_ = false;
    RefPtr<SpriteFrame> originalFrame_;
    RefPtr<Texture> originalTexture_;
    Rect originalRect_;
    size_t shownIndex_ = 0;
};

// Composition ------------------------------------------------------------------------------

// Runs actions one after the other; parts of no length run in order within one step.
class Sequence : public FiniteTimeAction {
  public:
    // Null entries are skipped.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // The actions as arguments; a trailing null is allowed.
    template <class... Parts>
    requires(sizeof...(Parts) > 0 &&
             (std::convertible_to<Parts, FiniteTimeAction*> && ...)) static Sequence* create(Parts... parts) {
        return create({static_cast<FiniteTimeAction*>(parts)...});
    }
    Sequence* clone() const override;
    // The reversed parts in the opposite order; null when a part cannot be reversed.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void advance(double dt) override;
    void stop() override;

  private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> parts);
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    size_t current_ = 0;
};

// Runs actions side by side; lasts as long as the longest.
class Spawn : public FiniteTimeAction {
  public:
    // Null entries are skipped.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    // The actions as arguments; a trailing null is allowed.
    template <class... Parts>
    requires(sizeof...(Parts) > 0 &&
             (std::convertible_to<Parts, FiniteTimeAction*> && ...)) static Spawn* create(Parts... parts) {
        return create({static_cast<FiniteTimeAction*>(parts)...});
    }
    Spawn* clone() const override;
    // Every part reversed; null when a part cannot be reversed.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void advance(double dt) override;
    void stop() override;

  private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> parts);
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    double elapsed_ = 0;
    size_t running_ = 0;
};

// Runs an action a number of times back to back.
class Repeat : public FiniteTimeAction {
  public:
    // Null when the action is null.
    static Repeat* create(FiniteTimeAction* action, int times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void advance(double dt) override;
    void stop() override;

  private:
    Repeat(FiniteTimeAction* action, int times);
    RefPtr<FiniteTimeAction> inner_;
    int times_;
    int runsLeft_ = 0;
};

// Runs an action again and again until stopped.
class RepeatForever : public Action {
  public:
    // Null when the action is null.
    static RepeatForever* create(FiniteTimeAction* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

  private:
    explicit RepeatForever(FiniteTimeAction* action) : inner_(action) {}
    RefPtr<FiniteTimeAction> inner_;
};

// Easing ----------------------------------------------------------------------------------

// The shape of an easing curve.
enum class Easing { SineIn, SineOut, ExponentialIn, ExponentialOut };

// The eased progress for a linear progress from 0 to 1 (0 and 1 map to themselves).
float ease(Easing curve, float progress);

// Runs an action on an eased clock: it reaches the eased point of its own run at each moment.
class EaseAction : public IntervalAction {
  public:
    // Null when the action is null.
    static EaseAction* create(FiniteTimeAction* action, Easing curve);
    EaseAction* clone() const override;
    // The reversed action on the mirrored curve (sine-out becomes sine-in).
    EaseAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

  private:
    EaseAction(FiniteTimeAction* action, Easing curve);
    RefPtr<FiniteTimeAction> inner_;
    Easing curve_;
    double fed_ = 0;  // inner time handed over so far
};

// Fast start, gentle stop along a quarter sine.
struct EaseSineOut {
    static EaseAction* create(FiniteTimeAction* action) {
        return EaseAction::create(action, Easing::SineOut);
    }
};

// Gentle start, fast stop along a quarter sine.
struct EaseSineIn {
    static EaseAction* create(FiniteTimeAction* action) { return EaseAction::create(action, Easing::SineIn); }
};

// Very fast start that decays exponentially.
struct EaseExponentialOut {
    static EaseAction* create(FiniteTimeAction* action) {
        return EaseAction::create(action, Easing::ExponentialOut);
    }
};

// Very slow start that grows exponentially.
struct EaseExponentialIn {
    static EaseAction* create(FiniteTimeAction* action) {
        return EaseAction::create(action, Easing::ExponentialIn);
    }
};

}  // namespace engine
