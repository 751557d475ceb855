/*
 * Runs a pool of threads that take queued runs, replay them and store the outcome. The condition
 * variables only shorten the waits: the state lives in the store and both waits time out, so a
 * missed notification costs at most one look interval. The mutex guards no data and is not held
 * during store calls or replays.
 */
#include "VerifyWorkers.h"

#include <cstdio>

namespace {

// How often an idle worker looks at the shared queue, and a waiting submission at its run.
constexpr auto kIdleLook = std::chrono::milliseconds(50);
constexpr auto kProgressLook = std::chrono::milliseconds(20);

}  // namespace

VerifyWorkers::VerifyWorkers(RunStore& store, std::string resources, ReplayBounds bounds, int count)
    : store_(store), resources_(std::move(resources)), bounds_(bounds) {
    // Started in the body, once every member a worker uses exists.
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

VerifyWorkers::~VerifyWorkers() {
    stopping_ = true;
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void VerifyWorkers::wake() {
    queued_.notify_one();
}

void VerifyWorkers::waitForProgress() {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, kProgressLook);
}

void VerifyWorkers::work() {
    while (!stopping_) {
        std::optional<QueuedRun> job;
        try {
            job = store_.takeJob();
            if (job) {
                const Verdict verdict = verifyRun(job->recording, resources_, bounds_);
                if (!verdict.ranked)
                    store_.refuse(job->id, verdict.error);
                else if (!store_.rank(job->id, verdict.run))
                    store_.refuse(job->id, "it plays the same as a run already ranked");
                done_.notify_all();
                // Look for the next run at once; only an empty queue or an exception leads to the
                // wait below.
                continue;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pelagor-server: a worker's store call failed: %s\n", e.what());
        }
        std::unique_lock lock(mutex_);
        queued_.wait_for(lock, kIdleLook);
    }
}
