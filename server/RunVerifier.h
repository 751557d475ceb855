#pragma once
// Verifying a submitted run: the recording is replayed headless in a child process of its own
// (the game is one per process, and a hostile recording can take no more than the child's
// bounds: memory, CPU and wall time), and the replayed game's first finished battle must be the one the
// recording claims.
#include <string>

#include "RunStore.h"

struct ReplayBounds {
    long maxFrames = 0;       // a recording longer than a level can last is refused unplayed
    int maxSeconds = 0;       // wall time of one replay
    long maxMemoryBytes = 0;  // the child's address space
};

struct Verdict {
    bool ranked = false;
    VerifiedRun run;
    std::string error;  // why not, when not ranked
};

// The program's first argument that makes it one replay: the recording on its input, the answer
// on its output (the server spawns itself so).
inline constexpr const char* kReplayChildOption = "--replay-child";
int replayChildMain(int argc, char** argv);

// Replay the recording on the resources folder and compare the result with its claim.
Verdict verifyRun(const std::string& recording, const std::string& resources, const ReplayBounds& bounds);
