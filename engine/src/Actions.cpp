#include "engine/Actions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

namespace engine {
namespace {

constexpr double kTolerance = Scheduler::kFireTolerance;

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Straight interpolation that lands exactly on the end value at progress 1.
template <class T>
T lerp(T from, T to, float progress) {
    return progress >= 1 ? to : from + (to - from) * progress;
}

Vec2 cubicBezier(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}

// A node whose last reference is gone is being destroyed: only its Node part is still whole.
bool isAlive(const Node* node) {
    return node && node->referenceCount() > 0;
}

// Advances a part of a composite; true when the part ended and its owner was not stopped by it.
bool advancePart(FiniteTimeAction& part, const Action& owner, double dt) {
    part.advance(dt);
    return owner.target() != nullptr && part.isDone();
}

// Runs `inner` back to back, each run picking up the time the previous one overran.
// runsLeft < 0 runs for ever. Returns the last run's overrun once the runs are used up.
std::optional<double> runBackToBack(FiniteTimeAction& inner, const Action& owner, int& runsLeft, double dt) {
    double remaining = dt;
    for (;;) {
        if (!advancePart(inner, owner, remaining))
            return std::nullopt;
        remaining = inner.leftover();
        inner.stop();
        if (runsLeft > 0 && --runsLeft == 0)
            return remaining;
        inner.startWithTarget(owner.target());
        // An endless body of no length would spin within one step: it runs once a step instead.
        if (runsLeft < 0 && inner.duration() <= kTolerance)
            return std::nullopt;
    }
}

// The non-null actions, retained.
template <class List>
std::vector<RefPtr<FiniteTimeAction>> collectParts(const List& actions) {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    parts.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (action)
            parts.emplace_back(action);
    }
    return parts;
}

std::vector<RefPtr<FiniteTimeAction>> cloneParts(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    std::vector<RefPtr<FiniteTimeAction>> clones;
    clones.reserve(parts.size());
    for (const RefPtr<FiniteTimeAction>& part : parts) clones.emplace_back(part->clone());
    return clones;
}

float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    float total = 0;
    for (const RefPtr<FiniteTimeAction>& part : parts) total += part->duration();
    return total;
}

float longestDuration(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    float longest = 0;
    for (const RefPtr<FiniteTimeAction>& part : parts) longest = std::max(longest, part->duration());
    return longest;
}

void stopIfRunning(FiniteTimeAction& action) {
    if (action.target())
        action.stop();
}

bool reportNull(const void* action, const char* owner) {
    if (!action)
        log("%s: null action ignored", owner);
    return action == nullptr;
}

}  // namespace

// Time base -------------------------------------------------------------------------------

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
    leftover_ = 0;
}

void FiniteTimeAction::finish(double overrun) {
    done_ = true;
    // Overruns below the tolerance are float noise of the frame sum; dropping them keeps
    // cycles of whole frames exact however long they repeat.
    leftover_ = overrun < kTolerance ? 0 : overrun;
}

void IntervalAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void IntervalAction::advance(double dt) {
    elapsed_ += dt;
    if (elapsed_ + kTolerance >= duration_) {
        finish(elapsed_ - duration_);
        update(1.0f);
        return;
    }
    update(static_cast<float>(std::max(elapsed_, 0.0) / duration_));
}

void InstantAction::advance(double dt) {
    finish(dt);
    if (target_)
        execute();
}

// Instant actions --------------------------------------------------------------------------

Place* Place::create(Vec2 position) {
    return autoreleased(new Place(position));
}

Place* Place::clone() const {
    return create(position_);
}

void Place::execute() {
    target_->setPosition(position_);
}

SetVisibility* SetVisibility::create(Change change) {
    return autoreleased(new SetVisibility(change));
}

SetVisibility* SetVisibility::clone() const {
    return create(change_);
}

SetVisibility* SetVisibility::reverse() const {
    switch (change_) {
        case Change::Show:
            return create(Change::Hide);
        case Change::Hide:
            return create(Change::Show);
        case Change::Toggle:
            break;
    }
    return create(Change::Toggle);
}

void SetVisibility::execute() {
    switch (change_) {
        case Change::Show:
            target_->setVisible(true);
            break;
        case Change::Hide:
            target_->setVisible(false);
            break;
        case Change::Toggle:
            target_->setVisible(!target_->isVisible());
            break;
    }
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}

RemoveSelf* RemoveSelf::clone() const {
    return create();
}

void RemoveSelf::execute() {
    target_->removeFromParent(true);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return autoreleased(new CallFuncN(std::move(function)));
}

CallFuncN* CallFuncN::clone() const {
    return create(function_);
}

void CallFuncN::execute() {
    if (function_)
        function_(target_);
}

CallFuncN* CallFunc::create(std::function<void()> function) {
    return CallFuncN::create([function = std::move(function)](Node*) {
        if (function)
            function();
    });
}

// Timed actions ---------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return create(duration_, Vec2{} - delta_);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->position();
}

void MoveBy::update(float progress) {
    // Whatever else moved the node since the last step shifts this move's start along.
    start_ = start_ + (target_->position() - previous_);
    previous_ = start_ + delta_ * progress;
    target_->setPosition(previous_);
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(duration, position));
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

void MoveTo::update(float progress) {
    target_->setPosition(lerp(start_, end_, progress));
}

BezierBy* BezierBy::create(float duration, const BezierPath& path) {
    return autoreleased(new BezierBy(duration, path));
}

BezierBy* BezierBy::clone() const {
    return create(duration_, path_);
}

BezierBy* BezierBy::reverse() const {
    const Vec2 back = Vec2{} - path_.end;
    return create(duration_, {path_.control2 + back, path_.control1 + back, back});
}

void BezierBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->position();
}

void BezierBy::update(float progress) {
    start_ = start_ + (target_->position() - previous_);
    previous_ = start_ + cubicBezier({}, path_.control1, path_.control2, path_.end, progress);
    target_->setPosition(previous_);
}

BezierTo* BezierTo::create(float duration, const BezierPath& path) {
    return autoreleased(new BezierTo(duration, path));
}

BezierTo* BezierTo::clone() const {
    return create(duration_, path_);
}

void BezierTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

void BezierTo::update(float progress) {
    target_->setPosition(cubicBezier(start_, path_.control1, path_.control2, path_.end, progress));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

FadeTo* FadeTo::clone() const {
    return create(duration_, end_);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->opacity();
}

void FadeTo::update(float progress) {
    const float opacity = lerp<float>(start_, end_, progress);
    target_->setOpacity(static_cast<uint8_t>(std::lround(opacity)));
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float progress) {
    target_->setScaleX(lerp(startX_, endX_, progress));
    target_->setScaleY(lerp(startY_, endY_, progress));
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, factorX_, factorY_);
}

ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0)
        return nullptr;
    return create(duration_, 1 / factorX_, 1 / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

RotateBy* RotateBy::clone() const {
    return create(duration_, angle_);
}

RotateBy* RotateBy::reverse() const {
    return create(duration_, -angle_);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->rotation();
}

void RotateBy::update(float progress) {
    target_->setRotation(start_ + angle_ * progress);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->rotation();
}

void RotateTo::update(float progress) {
    target_->setRotation(lerp(start_, end_, progress));
}

Blink* Blink::create(float duration, int blinks) {
    return autoreleased(new Blink(duration, blinks));
}

Blink* Blink::clone() const {
    return create(duration_, blinks_);
}

Blink* Blink::reverse() const {
    return clone();
}

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float progress) {
    if (progress >= 1 || blinks_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Half slices counted in seconds, with the tolerance, so that float sums do not slip a frame.
    const double halfSlice = duration_ / (2.0 * blinks_);
    const auto half = static_cast<long>((double(progress) * duration_ + kTolerance) / halfSlice);
    target_->setVisible(half % 2 == 0 ? !originalVisible_ : originalVisible_);
}

void Blink::stop() {
    if (isAlive(target_))
        target_->setVisible(originalVisible_);
    IntervalAction::stop();
}

Animate* Animate::create(Animation* animation) {
    if (reportNull(animation, "Animate"))
        return nullptr;
    return autoreleased(new Animate(animation));
}

Animate::Animate(Animation* animation)
    : IntervalAction(animation->duration()),
      animation_(animation),
      frameCount_(animation->frames().size() * static_cast<size_t>(std::max(animation->loops(), 0))) {}

Animate* Animate::clone() const {
    return create(animation_.get());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    frames.reserve(animation_->frames().size());
    for (auto it = animation_->frames().rbegin(); it != animation_->frames().rend(); ++it)
        frames.push_back(it->get());
    Animation* reversed = Animation::create(frames, animation_->delayPerFrame(), animation_->loops());
    reversed->setRestoreOriginalFrame(animation_->restoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) {
        log("Animate: the target is not a sprite; nothing is animated");
        return;
    }
    originalFrame_ = sprite_->displayFrame();
    originalTexture_ = sprite_->texture();
    originalRect_ = sprite_->textureRect();
    shownIndex_ = frameCount_;
    if (frameCount_ > 0)
        showFrame(0);
}

void Animate::update(float progress) {
    if (!sprite_ || frameCount_ == 0)
        return;
    const double delay = animation_->delayPerFrame();
    const double index =
        delay > 0 ? (double(progress) * duration_ + kTolerance) / delay : double(frameCount_);
    showFrame(std::min(static_cast<size_t>(index), frameCount_ - 1));
}

void Animate::showFrame(size_t index) {
    if (index == shownIndex_)
        return;
    shownIndex_ = index;
    const auto& frames = animation_->frames();
    sprite_->setDisplayFrame(frames[index % frames.size()].get());
}

void Animate::stop() {
    if (animation_->restoreOriginalFrame() && isAlive(sprite_)) {
        if (originalFrame_) {
            sprite_->setDisplayFrame(originalFrame_.get());
        } else {
            sprite_->setTexture(originalTexture_.get(), originalRect_);
        }
    }
    sprite_ = nullptr;
    originalFrame_.reset();
    originalTexture_.reset();
    IntervalAction::stop();
}

// Composition ----------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Sequence(collectParts(actions)));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(collectParts(actions)));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> parts)
    : FiniteTimeAction(totalDuration(parts)), parts_(std::move(parts)) {}

Sequence* Sequence::clone() const {
    return autoreleased(new Sequence(cloneParts(parts_)));
}

Sequence* Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    reversed.reserve(parts_.size());
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        FiniteTimeAction* part = (*it)->reverse();
        if (!part)
            return nullptr;
        reversed.emplace_back(part);
    }
    return autoreleased(new Sequence(std::move(reversed)));
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    if (!parts_.empty())
        parts_[0]->startWithTarget(target);
}

void Sequence::advance(double dt) {
    double remaining = dt;
    while (current_ < parts_.size()) {
        FiniteTimeAction& part = *parts_[current_];
        if (!advancePart(part, *this, remaining))
            return;
        remaining = part.leftover();
        part.stop();
        if (++current_ < parts_.size())
            parts_[current_]->startWithTarget(target_);
    }
    finish(remaining);
}

void Sequence::stop() {
    if (current_ < parts_.size())
        stopIfRunning(*parts_[current_]);
    FiniteTimeAction::stop();
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Spawn(collectParts(actions)));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(collectParts(actions)));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> parts)
    : FiniteTimeAction(longestDuration(parts)), parts_(std::move(parts)) {}

Spawn* Spawn::clone() const {
    return autoreleased(new Spawn(cloneParts(parts_)));
}

Spawn* Spawn::reverse() const {
    // Played backwards, a shorter part ends with the longest, so it starts late.
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    reversed.reserve(parts_.size());
    for (const RefPtr<FiniteTimeAction>& part : parts_) {
        FiniteTimeAction* back = part->reverse();
        if (!back)
            return nullptr;
        const float lead = duration_ - part->duration();
        reversed.emplace_back(lead > 0 ? Sequence::create(DelayTime::create(lead), back) : back);
    }
    return autoreleased(new Spawn(std::move(reversed)));
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    running_ = parts_.size();
    for (const RefPtr<FiniteTimeAction>& part : parts_) part->startWithTarget(target);
}

void Spawn::advance(double dt) {
    elapsed_ += dt;
    for (const RefPtr<FiniteTimeAction>& part : parts_) {
        if (!part->target())
            continue;  // already ended
        part->advance(dt);
        if (!target_)
            return;
        if (part->isDone()) {
            part->stop();
            --running_;
        }
    }
    if (running_ == 0)
        finish(elapsed_ - duration_);
}

void Spawn::stop() {
    for (const RefPtr<FiniteTimeAction>& part : parts_) stopIfRunning(*part);
    FiniteTimeAction::stop();
}

Repeat* Repeat::create(FiniteTimeAction* action, int times) {
    if (reportNull(action, "Repeat"))
        return nullptr;
    return autoreleased(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* action, int times)
    : FiniteTimeAction(action->duration() * static_cast<float>(std::max(times, 0))),
      inner_(action),
      times_(std::max(times, 0)) {}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    runsLeft_ = times_;
    if (runsLeft_ > 0)
        inner_->startWithTarget(target);
}

void Repeat::advance(double dt) {
    if (runsLeft_ == 0) {
        finish(dt);
        return;
    }
    if (const std::optional<double> overrun = runBackToBack(*inner_, *this, runsLeft_, dt))
        finish(*overrun);
}

void Repeat::stop() {
    stopIfRunning(*inner_);
    FiniteTimeAction::stop();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (reportNull(action, "RepeatForever"))
        return nullptr;
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    int endless = -1;
    runBackToBack(*inner_, *this, endless, dt);
}

void RepeatForever::stop() {
    stopIfRunning(*inner_);
    Action::stop();
}

// Easing ---------------------------------------------------------------------------------

namespace {

constexpr float kHalfPi = 1.57079632679f;

struct Curve {
    float (*shape)(float);
    Easing mirror;  // the curve of the same motion played backwards
};

// Indexed by Easing.
constexpr Curve kCurves[] = {
    {[](float t) { return 1 - std::cos(t * kHalfPi); }, Easing::SineOut},
    {[](float t) { return std::sin(t * kHalfPi); }, Easing::SineIn},
    {[](float t) { return std::exp2(10 * (t - 1)); }, Easing::ExponentialOut},
    {[](float t) { return 1 - std::exp2(-10 * t); }, Easing::ExponentialIn},
};

const Curve& curveOf(Easing easing) {
    return kCurves[static_cast<size_t>(easing)];
}

}  // namespace

float ease(Easing curve, float progress) {
    if (progress <= 0)
        return 0;
    if (progress >= 1)
        return 1;
    return curveOf(curve).shape(progress);
}

EaseAction* EaseAction::create(FiniteTimeAction* action, Easing curve) {
    if (reportNull(action, "Ease"))
        return nullptr;
    return autoreleased(new EaseAction(action, curve));
}

EaseAction::EaseAction(FiniteTimeAction* action, Easing curve)
    : IntervalAction(action->duration()), inner_(action), curve_(curve) {}

EaseAction* EaseAction::clone() const {
    return create(inner_->clone(), curve_);
}

EaseAction* EaseAction::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back, curveOf(curve_).mirror) : nullptr;
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    fed_ = 0;
    inner_->startWithTarget(target);
}

void EaseAction::update(float progress) {
    if (!inner_->target() || inner_->isDone())
        return;
    // Hand the inner action time, not progress, so that composites and relative moves work.
    const double due = double(ease(curve_, progress)) * duration_;
    const double dt = due - fed_;
    fed_ = due;
    inner_->advance(dt);
}

void EaseAction::stop() {
    stopIfRunning(*inner_);
    IntervalAction::stop();
}

}  // namespace engine
