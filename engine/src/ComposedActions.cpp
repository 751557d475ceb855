// Actions made of actions: sequences, side by side, repeats, and eased timing.
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ActionParts.h"
#include "engine/Node.h"

namespace engine {

using namespace action_parts;

namespace {

// Advances a part of a composite; true when the part ended and its owner was not stopped by it.
bool advancePart(FiniteTimeAction& part, const Action& owner, double dt) {
    // The target is checked after the advance because running the part can stop the owner. Callers
    // that get false must leave their own state alone, as the owner may already have ended.
    part.advance(dt);
    return owner.target() != nullptr && part.isDone();
}

// After a run of `inner` ended: starts the next runs back to back, each picking up the time the
// previous one overran. runsLeft < 0 runs for ever. Returns the last run's overrun once the runs
// are used up.
std::optional<double> runAgainAfterEnd(FiniteTimeAction& inner, const Action& owner, int& runsLeft) {
    // With a 0.5 second body and a first run that overran by 0.7, the second run takes 0.7 and
    // overruns by 0.2, and the third takes 0.2 and stays running, so the result is nullopt.
    for (;;) {
        const double remaining = inner.leftover();
        inner.stop();
        // A negative count skips the decrement and so never runs out. On the last run the body is
        // left stopped, not started again.
        if (runsLeft > 0 && --runsLeft == 0)
            return remaining;
        inner.startWithTarget(owner.target());
        // An endless body of no length would spin within one step: it runs once a step instead.
        if (runsLeft < 0 && inner.duration() <= kTolerance)
            return std::nullopt;
        if (!advancePart(inner, owner, remaining))
            return std::nullopt;
    }
}

// Runs `inner` back to back from this step on; see runAgainAfterEnd.
std::optional<double> runBackToBack(FiniteTimeAction& inner, const Action& owner, int& runsLeft, double dt) {
    if (!advancePart(inner, owner, dt))
        return std::nullopt;
    return runAgainAfterEnd(inner, owner, runsLeft);
}

// The non-null actions, retained.
template <class List>
std::vector<RefPtr<FiniteTimeAction>> collectParts(const List& actions) {
    // Nulls are dropped here so that the duration sums and the loops over parts can dereference
    // every entry.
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

// A part that has ended was already stopped by its composite and has no target, so this keeps it
// from being stopped twice.
void stopIfRunning(FiniteTimeAction& action) {
    if (action.target())
        action.stop();
}

}  // namespace

// Composition ----------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Sequence(collectParts(actions)));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(collectParts(actions)));
}

// The base is initialised before parts_, so the duration is taken from the list before it is moved
// from. Spawn relies on the same order.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> parts)
    : FiniteTimeAction(totalDuration(parts)), parts_(std::move(parts)) {}

Sequence* Sequence::clone() const {
    return autoreleased(new Sequence(cloneParts(parts_)));
}

// Reverses both the order and each part: A, B becomes reversed B, reversed A. One part that can't
// be reversed makes the whole result null.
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

// Starts just the first part; a later one starts when its predecessor ends, and so begins from the
// state the target has by then.
void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    if (!parts_.empty())
        parts_[0]->startWithTarget(target);
}

// One step can cross several parts. With parts of 0.3 and 0.5 seconds, a step of 0.4 ends the
// first with 0.1 left over, and the second is started and advanced by that 0.1. An empty sequence
// finishes at once with the whole step as overrun.
void Sequence::advance(double dt) {
    double remaining = dt;
    while (current_ < parts_.size()) {
        FiniteTimeAction& part = *parts_[current_];
        // False means either that the part needs more time or that it stopped this sequence; in
        // both cases nothing further may be started.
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
    // At most the current part is running: earlier ones were stopped as they ended and later ones
    // have not started. After the last part current_ equals the size, so nothing is left to stop.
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
        // With parts of 2 and 0.5 seconds, the shorter one gets a delay of 1.5 and then plays
        // reversed, so both end at 2. The longest part has no lead and is used without a wrapping
        // sequence.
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

// Every running part gets the full step, and a part's own leftover is ignored. The spawn's overrun
// comes from its own clock instead: at 2.1 elapsed of 2 seconds it passes on 0.1.
void Spawn::advance(double dt) {
    elapsed_ += dt;
    for (const RefPtr<FiniteTimeAction>& part : parts_) {
        if (!part->target())
            continue;  // already ended
        part->advance(dt);
        // The part just advanced stopped the spawn, and stop() has already ended the other parts,
        // so the loop must not touch them or running_.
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

// Negative counts become zero, both in the duration and in times_, which keeps runsLeft_ from
// meaning "for ever" in runAgainAfterEnd. A 2 second body repeated 3 times lasts 6.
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

// With no runs left the body was never started, as for a count of zero, so the whole step is
// handed on as overrun.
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

// Has no duration and never calls finish(), so it runs until something stops it.
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    // Most steps (every frame of a scrolling background) leave the body running.
    if (!advancePart(*inner_, *this, dt))
        return;
    // The negative count asks for unlimited runs. It can be a local because the helper never
    // changes a negative count, and the result is dropped since there is no last run to report.
    int endless = -1;
    runAgainAfterEnd(*inner_, *this, endless);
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

// The index is not range checked: each Easing value needs an entry in kCurves, in the order of the
// enum.
const Curve& curveOf(Easing easing) {
    return kCurves[static_cast<size_t>(easing)];
}

}  // namespace

// The ends are fixed here because the exponential shapes miss them: they give about 0.001 at 0 or
// 0.999 at 1. Without this an eased action would stop just short of its full time.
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

// Playing a curve backwards swaps its slow end, so the reversed action needs the mirror curve: 1 -
// SineIn(1 - t) equals SineOut(t).
EaseAction* EaseAction::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back, curveOf(curve_).mirror) : nullptr;
}

// fed_ is the inner time handed out so far; a restart must clear it together with restarting the
// inner action, or the first difference in update() would be wrong.
void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    fed_ = 0;
    inner_->startWithTarget(target);
}

void EaseAction::update(float progress) {
    // Once the inner action has ended or been stopped, later updates have nothing to feed.
    if (!inner_->target() || inner_->isDone())
        return;
    // Hand the inner action time, not progress, so that composites and relative moves work.
    const double due = double(ease(curve_, progress)) * duration_;
    // Only the difference is passed on. For 2 seconds with SineIn, progress 0.5 gives 0.293 * 2 =
    // 0.586 due, and progress 1 then feeds the remaining 1.414. The curves all rise, so the
    // difference is not negative while progress moves forward.
    const double dt = due - fed_;
    fed_ = due;
    inner_->advance(dt);
}

void EaseAction::stop() {
    stopIfRunning(*inner_);
    IntervalAction::stop();
}

}  // namespace engine
