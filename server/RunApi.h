#pragma once
// The HTTP API, version 1: submissions, rankings, recordings, health (server/README.md).
#include <httplib.h>

#include "FloodGate.h"
#include "RunStore.h"
#include "VerifyWorkers.h"

class RunApi {
  public:
    RunApi(RunStore& store, VerifyWorkers& workers, int submitsPerMinute)
        : store_(store), workers_(workers), byAddress_(submitsPerMinute), byToken_(submitsPerMinute) {}
    void route(httplib::Server& server);

  private:
    void submit(const httplib::Request& request, httplib::Response& response);
    void rankings(const httplib::Request& request, httplib::Response& response);
    void recording(const httplib::Request& request, httplib::Response& response);
    // Wait for the workers' verdict on a queued run and answer with it.
    void answerVerdict(long id, httplib::Response& response);

    RunStore& store_;
    VerifyWorkers& workers_;
    FloodGate byAddress_, byToken_;
};
