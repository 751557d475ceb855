// The time base of every action, and the actions that happen at once.
#include "engine/Actions.h"

#include <algorithm>

#include "ActionParts.h"
#include "engine/Node.h"

namespace engine {

using namespace action_parts;

// Time base -------------------------------------------------------------------------------

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // A restarted action must not look finished or still carry the overrun of its last run.
    done_ = false;
    leftover_ = 0;
}

// overrun is the part of the step left after the end. A slightly negative one, from an action
// ended just short of its duration, also becomes 0.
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
    // Ending within the tolerance keeps a rounding error from costing an extra frame. With
    // duration 1 and elapsed 1.25, leftover_ becomes 0.25 and update still gets exactly 1.
    if (elapsed_ + kTolerance >= duration_) {
        finish(elapsed_ - duration_);
        update(1.0f);
        return;
    }
    // The clamp keeps negative elapsed time from giving a progress below 0.
    update(static_cast<float>(std::max(elapsed_, 0.0) / duration_));
}

void InstantAction::advance(double dt) {
    // An instant action uses no time, so the whole step counts as overrun. It is done even without
    // a target; the execute methods below rely on the check for a non-null target_.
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
    // Neither this method nor InstantAction::advance touches target_ after the removal.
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
    // The wrapper is never empty itself, so the check in CallFuncN::execute cannot catch an empty
    // function and the lambda has to test it.
    return CallFuncN::create([function = std::move(function)](Node*) {
        if (function)
            function();
    });
}

}  // namespace engine
