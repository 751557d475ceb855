// One game per data folder: the lock itself, and a game that saves while others start beside it.
#include "engine/DataFolderLock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace {

using engine::DataFolderLock;
using engine::KeyValueStore;
using Outcome = DataFolderLock::Outcome;

// Result of one try at the lock. The lock is held for as long as this object lives, so a caller
// that keeps just the outcome from a temporary lets the lock go at the end of that statement.
struct Attempt {
    std::unique_ptr<DataFolderLock> lock;
    Outcome outcome{};
    std::string reason;
};

Attempt take(const std::string& dir) {
    Attempt attempt;
    attempt.lock = DataFolderLock::take(dir, attempt.outcome, attempt.reason);
    return attempt;
}

// What a second game sees while a child process holds the folder; the child ends as asked.
Outcome outcomeBesideAChildHolder(const std::string& dir, int childSignal) {
    // The pipe makes the parent wait until the child has tried for the lock; without it the parent
    // could get there first.
    int ready[2];
    if (pipe(ready) != 0)
        return Outcome::Failed;
    const pid_t child = fork();
    if (child == 0) {
        const Attempt held = take(dir);
        const char byte = held.lock ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        // Sleeps with the lock still in scope until the signal arrives. _exit keeps the child from
        // going on into the parent's test code if pause returns.
        pause();
        _exit(0);
    }
    char byte = 0;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    close(ready[1]);
    // Must come before the kill, while the child still holds the folder. The temporary Attempt is
    // destroyed on this line, so the parent keeps no lock of its own.
    const Outcome whileHeld = take(dir).outcome;
    kill(child, childSignal);
    // Waits for the child to be gone, so the caller's next try cannot race with its end.
    waitpid(child, nullptr, 0);
    return byte == 'y' ? whileHeld : Outcome::Failed;
}

TEST(DataFolderLockTest, ASecondGameIsRefusedUntilTheFirstEndsHoweverItEnds) {
    // SIGKILL cannot be caught, so no cleanup code runs in the child and the lock has to come free
    // with the process itself.
    for (const int ending : {SIGTERM, SIGKILL}) {
        testsupport::TempDir dir;
        EXPECT_EQ(outcomeBesideAChildHolder(dir.path(), ending), Outcome::HeldByAnother) << ending;
        const Attempt after = take(dir.path());
        EXPECT_EQ(after.outcome, Outcome::Taken) << ending << ": " << after.reason;
    }
}

TEST(DataFolderLockTest, IsHeldHereForEverySpellingOfTheFolderWhileTheLockLives) {
    testsupport::TempDir dir;
    {
        // The inner block ends this lock's life, so the checks after it see the folder free again
        // within the same process.
        const Attempt first = take(dir.path());
        ASSERT_TRUE(first.lock) << first.reason;
        EXPECT_TRUE(DataFolderLock::isHeldHere(dir.path()));
        EXPECT_TRUE(DataFolderLock::isHeldHere(dir.path() + "/./"));
        EXPECT_FALSE(DataFolderLock::isHeldHere(dir.file("elsewhere")));
        // The same process on another descriptor is a second game too.
        EXPECT_EQ(take(dir.path()).outcome, Outcome::HeldByAnother);
    }
    EXPECT_FALSE(DataFolderLock::isHeldHere(dir.path()));
    EXPECT_EQ(take(dir.path()).outcome, Outcome::Taken);
}

TEST(DataFolderLockTest, AMissingFolderOrAPlantedLinkFailsWithItsReason) {
    testsupport::TempDir dir;
    const std::string victim = dir.file("victim");
    testsupport::writeFile(victim, "not the game's");
    const std::string linked = dir.file("linked");
    std::filesystem::create_directory(linked);
    // The link sits where the lock file would go and points at a file outside the folder. Taking
    // the lock must fail and leave that file's content as it was.
    std::filesystem::create_symlink(victim, linked + "/" + DataFolderLock::kFileName);

    for (const std::string& folder : {dir.file("missing"), linked}) {
        const Attempt attempt = take(folder);
        EXPECT_EQ(attempt.outcome, Outcome::Failed) << folder;
        EXPECT_NE(attempt.reason.find(folder), std::string::npos) << attempt.reason;
    }
    EXPECT_EQ(testsupport::readFile(victim), "not the game's");
}

constexpr int kKeys = 5000;  // about 90 KB: a save takes long enough for starts to land inside it
constexpr int kStarts = 100;

// The first game: holds the folder and saves until told to stop (or 60 s have passed), then
// writes how many saves it made and how many failed.
[[noreturn]] void playAndSave(const std::string& dir, int readyFd) {
    engine::setLogToStderr(false);
    const Attempt held = take(dir);
    KeyValueStore& store = KeyValueStore::instance();
    store.setFilePath(dir + "/pelagor.store");
    int failures = 0;
    store.setSaveFailureHandler([&failures] { ++failures; });
    testsupport::LogCapture log;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int round = 0;
    for (; !std::filesystem::exists(dir + "/stop") && std::chrono::steady_clock::now() < deadline; ++round) {
        // The values depend on the round, so each save has new content: k0 is 0, then 7, then 14.
        for (int key = 0; key < kKeys; ++key) store.setInteger("k" + std::to_string(key), round * 7 + key);
        // Counting from 1 lets a reader tell a stored round from the default of 0 it gets when
        // nothing was read.
        store.setInteger("round", round + 1);
        store.flush();
        // Reports only after the first flush, so a store has been saved before the other games
        // start.
        if (round == 0)
            (void)!write(readyFd, held.lock ? "y" : "n", 1);
    }
    // The temporary stream is closed at the end of this statement, which writes the figures out;
    // _exit would not flush it.
    std::ofstream(dir + "/figures") << round << " " << failures << " " << log.linesWith("cannot save");
    _exit(0);
}

// A second game's start: refused the lock, it goes on read-only and reads the progress.
int startBeside(const std::string& dir) {
    const pid_t child = fork();
    if (child == 0) {
        engine::setLogToStderr(false);
        const Attempt attempt = take(dir);
        KeyValueStore& store = KeyValueStore::instance();
        // Set before the file path, so that a game without the lock is read-only from the first
        // contact with the store.
        store.setReadOnly(!attempt.lock);
        store.setFilePath(dir + "/pelagor.store");
        testsupport::LogCapture log;
        // The read comes first and the log check second, so a complaint raised by reading counts
        // against the start.
        const bool whole = store.getInteger("round", 0) > 0 && log.lines().empty();
        store.setInteger("k0", -1);
        store.flush();
        _exit(attempt.outcome == Outcome::HeldByAnother && whole ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives 128, which cannot be mistaken for the 0 of a good start or
    // the 1 of a bad one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(DataFolderLockTest, AGameSavingWhileAnotherStartsAHundredTimesLosesNoSave) {
    testsupport::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0)
        playAndSave(dir.path(), ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(held, 'y') << "the first game could not lock its folder";

    int refusedStarts = 0;
    for (int start = 0; start < kStarts; ++start) refusedStarts += startBeside(dir.path()) == 0;
    testsupport::writeFile(dir.file("stop"), "");
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    // If the figures file is missing, the two -1 values stay and fail the checks for 0, so a crash
    // of the first game is not taken for a clean run.
    int saves = 0, failedSaves = -1, failureLines = -1;
    std::ifstream(dir.file("figures")) >> saves >> failedSaves >> failureLines;

    std::printf("%d starts beside a game that saved %d times: %d went read-only, %d failed saves\n", kStarts,
                saves, refusedStarts, failedSaves);
    EXPECT_EQ(refusedStarts, kStarts) << "every start must be refused the folder and read a whole store";
    EXPECT_EQ(failedSaves, 0);
    EXPECT_EQ(failureLines, 0);
    // At least 11 saves are needed for 100 starts; with fewer, the absence of failures would prove
    // little.
    EXPECT_GT(saves, kStarts / 10) << "the starts did not overlap the saves";
}

}  // namespace
