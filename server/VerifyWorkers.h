#pragma once
// The process's verification workers: each takes the oldest queued run from the store (which
// may be shared with other processes), replays it and ranks or refuses it.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RunStore.h"
#include "RunVerifier.h"

class VerifyWorkers {
  public:
    VerifyWorkers(RunStore& store, std::string resources, ReplayBounds bounds, int count);
    ~VerifyWorkers();
    // A run was queued here: wake a worker now rather than at its next look.
    void wake();
    // Wait until some run is done here, or a short while (runs done by other processes are
    // seen only by looking).
    void waitForProgress();

  private:
    void work();

    RunStore& store_;
    std::string resources_;
    ReplayBounds bounds_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable queued_, done_;
    std::vector<std::thread> threads_;
};
