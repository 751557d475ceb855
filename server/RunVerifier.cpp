#include "RunVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "BattleReplay.h"
#include "SessionRecording.h"
#include "SubmissionChecks.h"

namespace {

// What one replay answers on its standard output: "LEVEL SCORE FRAMES DIFFICULTY", or "none".
std::string replayAnswer(const std::string& text, const std::string& resources) {
    SessionRecording recording;
    std::string error;
    ReplayedBattle replayed;
    if (!parseRecording(text, recording, error) || !replayFirstBattle(recording, resources, replayed, error))
        return "";
    if (!replayed.result)
        return "none\n";
    return std::to_string(replayed.result->level) + " " + std::to_string(replayed.result->score) + " " +
           std::to_string(replayed.frames) + " " + replayed.difficulty + "\n";
}

// The program itself in its replay mode, its input and output piped to the two ends given.
// Spawned, not forked: a fork of this many-threaded process could inherit a lock some other
// thread held, and the game wants a process of its own anyway.
pid_t spawnReplay(int input, int output, const std::string& resources, const ReplayBounds& bounds) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    // Nor the listening socket, nor the database's connections: the child keeps only its pipes.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::string program = "/proc/self/exe", mode = kReplayChildOption,
                seconds = std::to_string(bounds.maxSeconds), memory = std::to_string(bounds.maxMemoryBytes),
                folder = resources;
    char* argv[] = {program.data(), mode.data(), folder.data(), seconds.data(), memory.data(), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// What the child wrote before the deadline; empty when it wrote nothing in time.
std::string readWithDeadline(int in, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string text;
    char buffer[64];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{in, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0)
            return "";
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got <= 0)
            return text;
        text.append(buffer, size_t(got));
    }
}

// The replayed result, or an error; "" from the child means it died or ran out of time.
Verdict replayed(const std::string& text, const SessionRecording& recording, const std::string& resources,
                 const ReplayBounds& bounds) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return {false, {}, "the server could not start a replay"};
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return {false, {}, "the server could not start a replay"};
    }
    const pid_t child = spawnReplay(toChild[0], fromChild[1], resources, bounds);
    close(toChild[0]);
    close(fromChild[1]);
    // The child reads its whole input before it starts, so this write cannot wait on its answer.
    for (size_t sent = 0; child > 0 && sent < text.size();) {
        const ssize_t wrote = write(toChild[1], text.data() + sent, text.size() - sent);
        if (wrote <= 0)
            break;
        sent += size_t(wrote);
    }
    close(toChild[1]);
    const std::string answer = child > 0 ? readWithDeadline(fromChild[0], bounds.maxSeconds) : "";
    close(fromChild[0]);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    Verdict verdict;
    int level = -1;
    long score = 0, frames = 0;
    char difficulty[16] = "";
    if (answer.empty())
        verdict.error = "its replay did not finish within " + std::to_string(bounds.maxSeconds) + " s";
    else if (answer == "none\n")
        verdict.error = "its replay ends in no finished battle";
    else if (std::sscanf(answer.c_str(), "%d %ld %ld %15s", &level, &score, &frames, difficulty) == 4)
        verdict = {true, {level, difficulty, score, playDigest(recording, frames)}, ""};
    else
        verdict.error = "its replay failed";
    return verdict;
}

}  // namespace

Verdict verifyRun(const std::string& text, const std::string& resources, const ReplayBounds& bounds) {
    SessionRecording recording;
    std::string error;
    if (!parseRecording(text, recording, error))
        return {false, {}, "damaged recording: " + error};
    if (recording.frames > bounds.maxFrames)
        return {false,
                {},
                "its " + std::to_string(recording.frames) + " frames are more than a level can last (" +
                    std::to_string(bounds.maxFrames) + ")"};
    if (!recording.claim)
        return {false, {}, "the recording claims no finished battle"};
    Verdict verdict = replayed(text, recording, resources, bounds);
    if (!verdict.ranked)
        return verdict;
    const SessionRecording::Claim& claim = *recording.claim;
    const VerifiedRun& run = verdict.run;
    if (run.level != claim.level || run.score != claim.score || run.difficulty != claim.difficulty)
        return {false,
                {},
                "it claims level " + std::to_string(claim.level + 1) + " " + claim.difficulty + " with " +
                    std::to_string(claim.score) + ", its replay ends level " + std::to_string(run.level + 1) +
                    " " + run.difficulty + " with " + std::to_string(run.score)};
    return verdict;
}

int replayChildMain(int argc, char** argv) {
    if (argc != 5)
        return 2;
    const long seconds = std::atol(argv[3]), memory = std::atol(argv[4]);
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer's shadow memory alone is far past any such bound
    const rlimit addressSpace{rlim_t(memory), rlim_t(memory)};
    setrlimit(RLIMIT_AS, &addressSpace);
#endif
    const rlimit cpu{rlim_t(seconds), rlim_t(seconds + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
    std::stringstream input;
    input << std::cin.rdbuf();
    const std::string answer = replayAnswer(input.str(), argv[2]);
    std::fputs(answer.c_str(), stdout);
    return answer.empty() ? 1 : 0;
}
