// Timed actions: moves, curves, fades, scales, turns, blinks and frame animation.
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "ActionParts.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

using namespace action_parts;

namespace {

// Straight interpolation that lands exactly on the end value at progress 1.
template <class T>
T lerp(T from, T to, float progress) {
    // The sum can round to a value just beside `to`, so from 1 upward `to` itself is returned.
    // Below that, 10 to 20 at 0.25 gives 12.5; a progress under 0 is not clamped.
    return progress >= 1 ? to : from + (to - from) * progress;
}

// The four weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At t = 0 the
// result is p0 and at t = 1 it is p3, and moving all four points by one offset moves the result by
// the same offset.
Vec2 cubicBezier(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}

// A node whose last reference is gone is being destroyed: only its Node part is still whole.
bool isAlive(const Node* node) {
    return node && node->referenceCount() > 0;
}

}  // namespace

// Timed actions ---------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

// A wait has no direction, so its reverse is simply another wait of the same length.
DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

// The copy gets the settings alone. start_ and previous_ belong to a run and are filled in by
// startWithTarget.
MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return create(duration_, Vec2{} - delta_);
}

// previous_ has to begin equal to the node's position, or the first update would take the
// difference for a push from outside and shift the whole move.
void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->position();
}

void MoveBy::update(float progress) {
    // Whatever else moved the node since the last step shifts this move's start along.
    start_ = start_ + (target_->position() - previous_);
    // With start 0 and delta 100, progress 0.5 puts the node at 50. If something then pushes it to
    // 60, start_ becomes 10 and progress 0.6 puts it at 70, so two relative moves on one node add
    // up.
    previous_ = start_ + delta_ * progress;
    target_->setPosition(previous_);
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(duration, position));
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

// The start is read anew on every run, so a repeated action leaves from wherever the node stands
// then.
void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

// Sets an absolute position from start_ and end_, so a change made to the node between two steps
// is overwritten, unlike in MoveBy.
void MoveTo::update(float progress) {
    target_->setPosition(lerp(start_, end_, progress));
}

BezierBy* BezierBy::create(float duration, const BezierPath& path) {
    return autoreleased(new BezierBy(duration, path));
}

BezierBy* BezierBy::clone() const {
    return create(duration_, path_);
}

// Travels the same curve backwards: the control points swap places and are measured from the old
// end. Controls (0,50) and (100,80) with end (100,0) become (0,80) and (-100,50) with end
// (-100,0).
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
    // The curve is worked out from the origin because the path's points are offsets from the
    // start; start_, corrected for outside pushes as in MoveBy, is added afterwards.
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

// Here the control points and the end are positions in the same space as the node's own, not
// offsets; only the first point comes from the node. At progress 1 the other weights are zero, so
// the node lands on path_.end.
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
    // Interpolating as float keeps the fraction for the rounding below: 0 to 255 at 0.5 is 127.5
    // and becomes 128, where a uint8_t result would have been cut to 127.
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

// A zero factor on either axis has no inverse, so the result is null and the caller must check for
// it. Otherwise a factor of 2 turns into 0.5.
ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0)
        return nullptr;
    return create(duration_, 1 / factorX_, 1 / factorY_);
}

// Turns the factors into end scales for ScaleTo's interpolation. The base call must come first,
// since it reads startX_ and startY_. Every run multiplies the current scale: a factor of 2 takes
// 1 to 2, and a second run takes 2 to 4.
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

// Counts from the angle at the start and does not follow outside changes as MoveBy does; a
// rotation set by other code in between is overwritten.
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

// Goes straight from number to number and does not look for the shorter way round: from 350 to 10
// it passes 180 at the halfway point.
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
    // The end always restores the visibility found at the start. The zero test also keeps blinks_
    // out of the division below.
    if (progress >= 1 || blinks_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Half slices counted in seconds, with the tolerance, so that float sums do not slip a frame.
    const double halfSlice = duration_ / (2.0 * blinks_);
    // Each blink has two halves, the switched state first and the original second. For 2 blinks in
    // 2 seconds a half lasts 0.5 s: progress 0.1 falls in half 0 and shows the opposite, progress
    // 0.3 falls in half 1 and shows the original.
    const auto half = static_cast<long>((double(progress) * duration_ + kTolerance) / halfSlice);
    target_->setVisible(half % 2 == 0 ? !originalVisible_ : originalVisible_);
}

// A blink stopped midway may have the node in its switched state, so the visibility is put back
// before the base class ends the run.
void Blink::stop() {
    if (isAlive(target_))
        target_->setVisible(originalVisible_);
    IntervalAction::stop();
}

Animate* Animate::create(Animation* animation) {
    // Must come before the constructor, which reads the animation's duration and frames at once.
    if (reportNull(animation, "Animate"))
        return nullptr;
    return autoreleased(new Animate(animation));
}

// frameCount_ covers all loops: 4 frames in 3 loops give 12. A negative loop count is taken as 0,
// and with a count of 0 update shows nothing.
Animate::Animate(Animation* animation)
    : IntervalAction(animation->duration()),
      animation_(animation),
      frameCount_(animation->frames().size() * static_cast<size_t>(std::max(animation->loops(), 0))) {}

// The copy works on the same Animation object, so a later change to that object reaches both
// actions.
Animate* Animate::clone() const {
    return create(animation_.get());
}

// Builds a new Animation with the frames in opposite order and leaves the original as it is. The
// restore flag is not an argument of create, so it has to be carried over separately.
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
    // A repeated animation starts again on the same node every run: its class is asked once.
    const std::type_info* type = &typeid(*target);
    if (type != castType_) {
        castType_ = type;
        targetIsSprite_ = dynamic_cast<Sprite*>(target) != nullptr;
    }
    // The unchecked cast holds because targetIsSprite_ was found by dynamic_cast for exactly this
    // class. For other nodes sprite_ is null, which turns update into a no-op.
    sprite_ = targetIsSprite_ ? static_cast<Sprite*>(target) : nullptr;
    if (!sprite_) {
        log("Animate: the target is not a sprite; nothing is animated");
        return;
    }
    // Both the frame and the plain texture with its rectangle are kept, because a sprite may have
    // no frame to go back to; stop then uses the texture.
    originalFrame_ = sprite_->displayFrame();
    originalTexture_ = sprite_->texture();
    originalRect_ = sprite_->textureRect();
    // One past the last valid index, so that showFrame(0) is not skipped as already shown when the
    // action runs again.
    shownIndex_ = frameCount_;
    if (frameCount_ > 0)
        showFrame(0);
}

void Animate::update(float progress) {
    if (!sprite_ || frameCount_ == 0)
        return;
    const double delay = animation_->delayPerFrame();
    // With a duration of 1 s and a delay of 0.25 s, progress 0.5 gives index 2 and progress 1
    // gives 4, which the clamp below brings to the last index, 3. Without a positive delay it goes
    // directly to the last frame.
    const double index =
        delay > 0 ? (double(progress) * duration_ + kTolerance) / delay : double(frameCount_);
    showFrame(std::min(static_cast<size_t>(index), frameCount_ - 1));
}

// The index runs on through the loops and the remainder picks the picture: index 5 of 4 frames
// shows frame 1. Callers make sure frameCount_ is above 0, so frames.size() is not zero here.
void Animate::showFrame(size_t index) {
    if (index == shownIndex_)
        return;
    shownIndex_ = index;
    const auto& frames = animation_->frames();
    sprite_->setDisplayFrame(frames[index % frames.size()].get());
}

// Restores the look saved at the start if the animation asks for it, then drops the saved
// references. With sprite_ cleared, a second stop restores nothing and a late update does nothing.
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

}  // namespace engine
