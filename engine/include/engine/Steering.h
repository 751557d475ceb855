#pragma once
// Keys and sticks move the ship as a finger would: a drag that goes through the touch dispatcher.
#include "engine/Geometry.h"

namespace engine {

// A virtual finger. The screen that moves something by drags offers a point where a drag
// may begin (one that is not on a button); the host then steps it each game step. The drag
// is a touch like any other, so everything a finger's drag does, it does. It never runs
// while the director is paused, so a held key cannot press an overlay's buttons.
class Steering {
  public:
    static Steering& instance();

    // Where steering drags begin; offered while steering makes sense, withdrawn after.
    void offer(Vec2 origin);
    void withdraw();
    bool isOffered() const { return offered_; }

    // Move the virtual finger by delta design points; a zero delta lifts it.
    void step(Vec2 delta);
    // Lift the virtual finger, if it is down.
    void release();
    bool isDragging() const { return dragging_; }

    // The touch id of the virtual finger, apart from the mouse's and real fingers'.
    static constexpr int kTouchId = 90;

    void resetForTests();

  private:
    bool offered_ = false;
    bool dragging_ = false;
    Vec2 origin_;
    Vec2 at_;
};

}  // namespace engine
