// Saves that survive being killed: a child process saves as fast as it can and is killed with
// SIGKILL at a random moment, again and again. After every kill the store must load whole (the
// old or the new content, never a mix, never reset), the killed game's lock on the folder must be
// free again, and no temporary file may pile up.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "TestSupport.h"
#include "engine/DataFolderLock.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace {

using engine::KeyValueStore;

constexpr int kHighScoreKeys = 40;

// Every value of a save follows from its round, so a torn or mixed file shows.
void writeRound(KeyValueStore& store, int round) {
    store.setInteger("round", round);
    for (int key = 0; key < kHighScoreKeys; ++key)
        store.setInteger("a" + std::to_string(key), round * 41 + key);
    store.setBool("odd", round % 2 == 1);
}

[[noreturn]] void saveForever(const std::string& path) {
    engine::setLogToStderr(false);
    engine::DataFolderLock::Outcome outcome{};
    std::string reason;
    const auto lock =
        engine::DataFolderLock::take(std::filesystem::path(path).parent_path().string(), outcome, reason);
    if (!lock)
        _exit(3);
    KeyValueStore& store = KeyValueStore::instance();
    store.setFilePath(path);
    for (int round = store.getInteger("round", 0) + 1;; ++round) {
        writeRound(store, round);
        store.flush();
    }
}

int temporaryFiles(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().find(".tmp.") != std::string::npos;
    return count;
}

int roundsToRun() {
    const char* asked = std::getenv("PELAGOR_KILL_ROUNDS");
    return asked ? std::atoi(asked) : 200;
}

TEST(StoreKillTest, EveryKillLeavesTheOldOrTheNewStoreAndNoLeftovers) {
    testsupport::TempDir dir;
    const std::string path = dir.file("pelagor.store");
    KeyValueStore& store = KeyValueStore::instance();
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
    const int rounds = roundsToRun();
    int lastRound = 0;
    int killsMidSave = 0;
    for (int kill = 0; kill < rounds; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveForever(path);
        usleep(useconds_t(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the child could not lock the folder";
        const int leftovers = temporaryFiles(dir.path());
        ASSERT_LE(leftovers, 1) << "kill " << kill << ": temporary files pile up";
        killsMidSave += leftovers;

        // The next start: the kernel gave the lock back, and its holder may tidy the folder.
        engine::DataFolderLock::Outcome outcome{};
        std::string reason;
        const auto lock = engine::DataFolderLock::take(dir.path(), outcome, reason);
        ASSERT_TRUE(lock) << "kill " << kill << ": " << reason;
        testsupport::LogCapture log;
        store.setFilePath(path);
        const int round = store.getInteger("round", 0);
        EXPECT_EQ(log.linesWith("unreadable"), 0u) << "kill " << kill;
        ASSERT_GE(round, lastRound) << "kill " << kill << ": the store went back or was reset";
        // Round 0: killed before the first save ever finished, so there is no store yet.
        const bool saved = round > 0;
        ASSERT_EQ(std::filesystem::exists(path), saved) << "kill " << kill;
        for (int key = 0; key < kHighScoreKeys && saved; ++key)
            ASSERT_EQ(store.getInteger("a" + std::to_string(key), -1), round * 41 + key) << "kill " << kill;
        if (saved) {
            ASSERT_EQ(store.getBool("odd", round % 2 == 0), round % 2 == 1) << "kill " << kill;
        }
        EXPECT_EQ(temporaryFiles(dir.path()), 0)
            << "kill " << kill << ": the start did not clear the leftover";
        lastRound = round;
    }
    store.resetForTests();
    std::printf("%d kills: %d saves reached, %d kills landed inside a save\n", rounds, lastRound,
                killsMidSave);
    EXPECT_GT(lastRound, 0) << "the child never saved";
}

}  // namespace
