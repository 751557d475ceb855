#include "FloodGate.h"

bool FloodGate::admit(const std::string& key) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point windowStart = now - std::chrono::minutes(1);
    std::lock_guard lock(mutex_);
    // Keys quiet for a minute are dropped now and then, so a spray of addresses cannot grow the map for ever.
    if (now - lastSweep_ > std::chrono::minutes(1)) {
        std::erase_if(recent_, [&](const auto& entry) {
            return entry.second.empty() || entry.second.back() < windowStart;
        });
        lastSweep_ = now;
    }
    std::deque<Clock::time_point>& times = recent_[key];
    while (!times.empty() && times.front() < windowStart) times.pop_front();
    if (int(times.size()) >= perMinute_)
        return false;
    times.push_back(now);
    return true;
}
