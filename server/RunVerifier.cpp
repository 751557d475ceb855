#include "RunVerifier.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "BattleReplay.h"
#include "SessionRecording.h"
#include "SubmissionChecks.h"

namespace {

constexpr const char* kDifficulty = "normal";  // the game has one mode so far

// In the child: replay and write "LEVEL SCORE FRAMES" (or "none") to the pipe, then leave at once.
[[noreturn]] void replayInChild(int out, const SessionRecording& recording, const std::string& resources,
                                const ReplayBounds& bounds) {
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer's shadow memory alone is far past any such bound
    const rlimit memory{rlim_t(bounds.maxMemoryBytes), rlim_t(bounds.maxMemoryBytes)};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit cpu{rlim_t(bounds.maxSeconds), rlim_t(bounds.maxSeconds + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
    ReplayedBattle replayed;
    std::string error;
    char line[64] = "none\n";
    if (!replayFirstBattle(recording, resources, replayed, error)) _exit(1);
    if (replayed.result) 
        std::snprintf(line, sizeof line, "%d %ld %ld\n", replayed.result->level, replayed.result->score, replayed.frames);
    const ssize_t written = write(out, line, std::char_traits<char>::length(line));
    _exit(written > 0 ? 0 : 1);
}

// What the child wrote before the deadline; empty when it wrote nothing in time.
std::string readWithDeadline(int in, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string text;
    char buffer[64];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{in, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0) return "";
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got <= 0) return text;
        text.append(buffer, size_t(got));
    }
}

// The replayed result, or an error; "" from the child means it died or ran out of time.
Verdict replayed(const SessionRecording& recording, const std::string& resources, const ReplayBounds& bounds) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {false, {}, "the server could not start a replay"};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        replayInChild(pipeEnds[1], recording, resources, bounds);
    }
    close(pipeEnds[1]);
    const std::string answer = child > 0 ? readWithDeadline(pipeEnds[0], bounds.maxSeconds) : "";
    close(pipeEnds[0]);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    Verdict verdict;
    int level = -1;
    long score = 0, frames = 0;
    if (answer.empty())
        verdict.error = "its replay did not finish within " + std::to_string(bounds.maxSeconds) + " s";
    else if (answer == "none\n")
        verdict.error = "its replay ends in no finished battle";
    else if (std::sscanf(answer.c_str(), "%d %ld %ld", &level, &score, &frames) == 3)
        verdict = {true, {level, kDifficulty, score, playDigest(recording, frames)}, ""};
    else
        verdict.error = "its replay failed";
    return verdict;
}

}  // namespace

Verdict verifyRun(const std::string& text, const std::string& resources, const ReplayBounds& bounds) {
    SessionRecording recording;
    std::string error;
    if (!parseRecording(text, recording, error)) return {false, {}, "damaged recording: " + error};
    if (recording.frames > bounds.maxFrames)
        return {false, {}, "its " + std::to_string(recording.frames) + " frames are more than a level can last (" +
                               std::to_string(bounds.maxFrames) + ")"};
    if (!recording.claim) return {false, {}, "the recording claims no finished battle"};
    Verdict verdict = replayed(recording, resources, bounds);
    if (!verdict.ranked) return verdict;
    if (verdict.run.level != recording.claim->level || verdict.run.score != recording.claim->score)
        return {false, {}, "it claims level " + std::to_string(recording.claim->level + 1) + " with " +
                               std::to_string(recording.claim->score) + ", its replay ends level " +
                               std::to_string(verdict.run.level + 1) + " with " + std::to_string(verdict.run.score)};
    return verdict;
}
