#pragma once
// Per-frame updates and interval timers of nodes.
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

// Drives node updates and named interval timers once per frame.
//
// A timer adds each frame's time to its sum; when the sum reaches the interval it fires
// once and restarts from zero, so it fires at most once per frame. Intervals that are a
// whole number of frames fire on that frame despite rounding in the sum.
class Scheduler {
  public:
    // The scheduler the director ticks.
    static Scheduler& instance();

    // Advance every update and timer by dt seconds.
    void tick(float dt);

    // Call the node's update(dt) every frame while it runs.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);

    // Start or re-time a named timer. A running timer keeps its sum and gets the new interval.
    // repeat < 0: forever; otherwise it fires repeat + 1 times.
    void schedule(Node* target, const std::string& key, TimerCallback callback, float interval,
                  int repeat = -1);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Remove the node's update and every timer of it.
    void unscheduleAll(Node* target);

    // Number of live timers (for tests and benchmarks).
    size_t timerCount() const;

    // Forget everything (tests only).
    void resetForTests();

    // How close to the interval a sum must come to count as reaching it (seconds).
    static constexpr double kFireTolerance = 1e-4;

  private:
    struct Timer {
        Node* target;
        std::string key;
        TimerCallback callback;
        float interval;
        double elapsed;
        int repeatsLeft;  // < 0: forever
        bool removed;
    };
    struct Update {
        Node* target;
        bool removed;
    };

    Timer* findTimer(const Node* target, const std::string& key);
    const Timer* findTimer(const Node* target, const std::string& key) const;
    // Call a timer that reached its interval (its elapsed time already counted).
    void fire(Timer& timer);
    // Mark a live timer or update removed; compacted after the tick, or at once outside one.
    template <class Entry>
    void markRemoved(Entry& entry);
    void compact();

    std::vector<Update> updates_;
    // Each timer on its own: callbacks may add timers while one runs, and must not move the
    // running one; the tick indexes the list for every timer each frame, which a vector of
    // pointers answers with a load where a deque works out a block.
    std::vector<std::unique_ptr<Timer>> timers_;
    bool ticking_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine
