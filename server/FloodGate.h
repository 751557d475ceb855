#pragma once
// Submissions per key (an address, a token) within the last minute; past the limit, refused.
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

class FloodGate {
  public:
    explicit FloodGate(int perMinute) : perMinute_(perMinute) {}
    // Counts the attempt; false when the key already made its limit this minute.
    bool admit(const std::string& key);

  private:
    using Clock = std::chrono::steady_clock;
    int perMinute_;
    std::mutex mutex_;
    std::map<std::string, std::deque<Clock::time_point>> recent_;
    Clock::time_point lastSweep_ = Clock::now();
};
