/*
 * Drives per-frame updates and keyed timers for running nodes. Removal only flags an entry and
 * lowers the target's liveTimers_ count; compact erases flagged entries later, outside the tick
 * loops. That count must equal the target's unflagged entries in both lists, because lookups and
 * unscheduleAll return early when it is zero. Targets are plain pointers, so a node has to
 * unschedule itself before it is deleted.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler& Scheduler::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

template <class Entry>
void Scheduler::markRemoved(Entry& entry) {
    // From here on the target may be deleted, so loops test this flag before they follow the
    // pointer.
    entry.removed = true;
    --entry.target->liveTimers_;
    needsCompact_ = true;
}

// Updates run before timers. Timers of a node that is not running keep their elapsed time and go
// on from there once it runs again.
void Scheduler::tick(float dt) {
    ticking_ = true;
    // Index loops: updates and callbacks may add entries, which land at the end and wait a tick
    // (nothing is erased while ticking, so the entries there before keep their places).
    const size_t updateCount = updates_.size();
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        Update& entry = updates_[i];
        if (!entry.removed && entry.target->isRunning())
            entry.target->update(dt);
    }
    for (size_t i = 0; i < timerCount; ++i) {
        Timer& timer = *timers_[i];
        if (timer.removed || !timer.target->isRunning())
            continue;
        // Most timers only count on: that part stays in the loop (written so that a sum that is
        // not a number fires, as it always did).
        timer.elapsed += dt;
        if (!(timer.elapsed + kFireTolerance < timer.interval))
            fire(timer);
    }
    ticking_ = false;
    if (needsCompact_)
        compact();
}

// The callback receives the time really elapsed, and the excess is dropped: 1.2 seconds on an
// interval of 1 passes 1.2 and restarts from 0, not 0.2. A repeat count of 2 fires three times,
// and a negative one never runs out.
void Scheduler::fire(Timer& timer) {
    const float fired = static_cast<float>(timer.elapsed);
    timer.elapsed = 0;
    if (timer.repeatsLeft == 0) {
        // Flagged before the callback runs, so the callback can schedule the same key again as a
        // new timer.
        markRemoved(timer);
    } else if (timer.repeatsLeft > 0) {
        --timer.repeatsLeft;
    }
    timer.callback(fired);
}

// Scheduling twice has no effect, so a node gets one update per tick.
void Scheduler::scheduleUpdate(Node* target) {
    for (Update& entry : updates_) {
        if (entry.target == target && !entry.removed)
            return;
    }
    updates_.push_back({target, false});
    ++target->liveTimers_;
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (Update& entry : updates_) {
        if (entry.target == target && !entry.removed)
            markRemoved(entry);
    }
    needsCompact_ = true;
    if (!ticking_)
        compact();
}

Scheduler::Timer* Scheduler::findTimer(const Node* target, const std::string& key) {
    if (!target || target->liveTimers_ == 0)
        return nullptr;
    for (const std::unique_ptr<Timer>& timer : timers_) {
        if (!timer->removed && timer->target == target && timer->key == key)
            return timer.get();
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const Node* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->findTimer(target, key);
}

void Scheduler::schedule(Node* target, const std::string& key, TimerCallback callback, float interval,
                         int repeat) {
    // For a key already in use only the interval changes; the old callback, elapsed time and
    // repeat count stay, and the new callback is discarded.
    if (Timer* running = findTimer(target, key)) {
        running->interval = interval;
        return;
    }
    // Timers are held by pointer so that the one being fired stays put when its callback makes
    // this vector grow.
    timers_.push_back(
        std::make_unique<Timer>(Timer{target, key, std::move(callback), interval, 0.0, repeat, false}));
    ++target->liveTimers_;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* timer = findTimer(target, key)) {
        markRemoved(*timer);
        if (!ticking_)
            compact();
    }
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAll(Node* target) {
    // Every node calls this when it goes; most have nothing here.
    if (!target || target->liveTimers_ == 0)
        return;
    for (const std::unique_ptr<Timer>& timer : timers_) {
        if (timer->target == target && !timer->removed)
            markRemoved(*timer);
    }
    for (Update& entry : updates_) {
        if (entry.target == target && !entry.removed)
            markRemoved(entry);
    }
    if (!ticking_)
        compact();
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(),
                                             [](const std::unique_ptr<Timer>& t) { return !t->removed; }));
}

// Must not run during a tick, whose index loops rely on entries keeping their places.
void Scheduler::compact() {
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->removed; });
    std::erase_if(updates_, [](const Update& u) { return u.removed; });
    needsCompact_ = false;
}

void Scheduler::resetForTests() {
    // Counts are lowered before the lists are cleared, so surviving nodes do not claim timers that
    // are gone. Flagged entries were already subtracted.
    for (const std::unique_ptr<Timer>& timer : timers_) {
        if (!timer->removed)
            --timer->target->liveTimers_;
    }
    for (Update& entry : updates_) {
        if (!entry.removed)
            --entry.target->liveTimers_;
    }
    timers_.clear();
    updates_.clear();
    needsCompact_ = false;
}

}  // namespace engine
