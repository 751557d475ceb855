/*
 * Turns movement steps into an artificial finger drag: the first nonzero step() after offer()
 * begins a touch at the origin, further steps move it, and a zero step, a pause or withdraw() ends
 * it.
 */
#include "engine/Steering.h"

#include "engine/Director.h"
#include "engine/Touch.h"

namespace engine {

Steering& Steering::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static Steering* steering = new Steering();
    return *steering;
}

void Steering::offer(Vec2 origin) {
    origin_ = origin;
    offered_ = true;
}

void Steering::withdraw() {
    release();
    offered_ = false;
}

void Steering::step(Vec2 delta) {
    const bool moving = delta.x != 0 || delta.y != 0;
    if (!moving || !offered_ || Director::instance().isPaused()) {
        release();
        return;
    }
    TouchDispatcher& touches = TouchDispatcher::instance();
    if (!dragging_) {
        dragging_ = true;
        at_ = origin_;
        touches.touchBegan(kTouchId, at_);
    }
    // Steps add up: from origin (10, 10), two steps of (2, 0) move the touch to x 12, then 14.
    at_ = at_ + delta;
    touches.touchMoved(kTouchId, at_);
}

void Steering::release() {
    if (!dragging_)
        return;
    dragging_ = false;
    TouchDispatcher::instance().touchEnded(kTouchId, at_);
}

void Steering::resetForTests() {
    dragging_ = false;
    offered_ = false;
}

}  // namespace engine
