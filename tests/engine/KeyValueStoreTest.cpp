/*
 * Tests the game's saved settings from end to end: typed reads with defaults, the text file
 * written at a flush, recovery from damaged files, and the handling of saves that fail. The store
 * is one object for the whole process; the fixture points it at a file in a scratch folder and
 * resets it afterwards. A restart is played by setting the same path again, which forgets the
 * values in memory so that the next read loads the file. Results are then compared with the file's
 * text, the folder's entries, the captured log and the calls that reach the handlers.
 */
#include "engine/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "engine/DataFolderLock.h"
#include "engine/FileUtils.h"

namespace {

using engine::KeyValueStore;
using testsupport::LogCapture;
using testsupport::TempDir;
using namespace std::string_literals;

class KeyValueStoreTest : public ::testing::Test {
  protected:
    // Setting the path does not load the file yet; that waits for the first access. A test can
    // therefore still write its own file before it reads a value.
    void SetUp() override { store.setFilePath(path); }
    void TearDown() override { store.resetForTests(); }

    // What a fresh start of the game would read from the same file.
    KeyValueStore& reopened() {
        // Even the same path makes the store forget its values, including those not flushed. The
        // result is the same object and not a second store, so older references see the reloaded
        // values too.
        store.setFilePath(path);
        return store;
    }

    KeyValueStore& store = KeyValueStore::instance();
    TempDir dir;
    // Has to stay below dir: members are initialized in the order of their declaration, and this
    // one uses dir.
    const std::string path = dir.file("pelagor.store");
};

TEST_F(KeyValueStoreTest, EmptyStoreGivesDefaultsWithoutLogging) {
    LogCapture log;
    EXPECT_EQ(store.getInteger("coin", 30000), 30000);
    EXPECT_EQ(store.getInteger("maxScore", -7), -7);
    EXPECT_TRUE(store.getBool("isMusic", true));
    EXPECT_FALSE(store.getBool("skillRight", false));
    // A missing file is the normal state at the very first start, so it is no reason for a log
    // line.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, ValuesAreTypedByKey) {
    store.setInteger("coin", 120);
    store.setBool("isSound", false);

    EXPECT_EQ(store.getInteger("coin", 0), 120);
    EXPECT_FALSE(store.getBool("isSound", true));
    // A key read with the other type is not there.
    EXPECT_TRUE(store.getBool("coin", true));
    EXPECT_EQ(store.getInteger("isSound", 42), 42);

    // A key has one value of one type. Storing a bool under coin replaces the integer 120, so the
    // integer read below falls back to its default of 5.
    store.setBool("coin", true);
    EXPECT_TRUE(store.getBool("coin", false));
    EXPECT_EQ(store.getInteger("coin", 5), 5);
}

TEST_F(KeyValueStoreTest, ValuesPersistOnlyAtFlush) {
    store.setInteger("coin", 500);
    store.setBool("isMusic", true);
    store.flush();
    // The game writes these two after its flush.
    store.setInteger("coin", 900);
    store.setBool("isMusic", false);

    KeyValueStore& restarted = reopened();
    // The 900 and the false were set after the flush and are lost with the restart; the file still
    // holds 500 and true.
    EXPECT_EQ(restarted.getInteger("coin", 0), 500);
    EXPECT_TRUE(restarted.getBool("isMusic", false));

    restarted.setBool("isMusic", false);
    restarted.flush();
    EXPECT_FALSE(reopened().getBool("isMusic", true));
}

TEST_F(KeyValueStoreTest, FileIsOurTextFormatAndRoundTripsExtremes) {
    store.setInteger("minValue", INT_MIN);
    store.setInteger("maxValue", INT_MAX);
    store.setBool("isFirstGame", false);
    store.setBool("skillLeft", true);
    store.flush();

    // The lines are ordered by key, not by type or by the order of the calls: minValue was set
    // first but comes third.
    EXPECT_EQ(testsupport::readFile(path),
              "pelagor-store 1\n"
              "bool isFirstGame 0\n"
              "int maxValue 2147483647\n"
              "int minValue -2147483648\n"
              "bool skillLeft 1\n");
    KeyValueStore& restarted = reopened();
    // INT_MIN has no positive counterpart, so a reader that parsed the digits into an int before
    // applying the sign would overflow here.
    EXPECT_EQ(restarted.getInteger("minValue", 0), INT_MIN);
    EXPECT_EQ(restarted.getInteger("maxValue", 0), INT_MAX);
    EXPECT_FALSE(restarted.getBool("isFirstGame", true));
    EXPECT_TRUE(restarted.getBool("skillLeft", false));
}

TEST_F(KeyValueStoreTest, KeysThatWouldBreakTheFileAreRejected) {
    // The file separates fields by a space and entries by a line end, so such characters inside a
    // key would change how its line is read. The explicit length of 4 keeps the NUL as part of the
    // last key.
    const std::string badKeys[] = {"", "two words", "line\nbreak", "tab\tkey", std::string("nul\0", 4)};
    for (const std::string& key : badKeys) {
        LogCapture log;
        store.setInteger(key, 1);
        store.setBool(key, true);
        // One line for each refused call, the integer and the bool.
        EXPECT_EQ(log.lines().size(), 2u) << key;
        EXPECT_EQ(store.getInteger(key, 7), 7) << key;
        EXPECT_FALSE(store.getBool(key, false)) << key;
    }
    // The refused keys must leave nothing behind that reaches the file or blocks a good key.
    store.setInteger("coin", 3);
    store.flush();
    EXPECT_EQ(testsupport::readFile(path), "pelagor-store 1\nint coin 3\n");
}

TEST_F(KeyValueStoreTest, FlushReplacesTheFileAndLeavesNoTemporary) {
    store.setInteger("coin", 1);
    store.flush();
    store.setInteger("coin", 2);
    store.flush();

    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pelagor.store"});
    EXPECT_EQ(reopened().getInteger("coin", 0), 2);
}

TEST_F(KeyValueStoreTest, UnchangedStoreIsNotRewritten) {
    store.setInteger("coin", 1);
    store.flush();
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    store.setInteger("coin", 1);
    store.flush();
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A flush that writes puts a new file in place of the old one. Both exist for a moment, so
    // their inode numbers differ, and an equal number means that nothing was written.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(KeyValueStoreTest, FlushListenerHearsOnlyFlushesThatWroteTheFile) {
    int heard = 0;
    store.setFlushListener([&] { ++heard; });
    store.flush();
    EXPECT_EQ(heard, 0) << "nothing to write";
    store.setInteger("coin", 1);
    store.flush();
    EXPECT_EQ(heard, 1);
    store.setInteger("coin", 1);
    store.flush();
    EXPECT_EQ(heard, 1) << "unchanged value";

    // The folder does not exist and a flush does not create it, so the write below fails although
    // there is a new value to save.
    store.setFilePath(dir.file("missing/pelagor.store"));
    store.setInteger("coin", 2);
    LogCapture log;
    store.flush();
    EXPECT_EQ(heard, 1) << "failed write";
}

TEST_F(KeyValueStoreTest, FailedFlushKeepsValuesForTheNextFlush) {
    const std::string folder = dir.file("data");
    const std::string nestedPath = folder + "/pelagor.store";
    store.setFilePath(nestedPath);
    store.setInteger("coin", 77);
    {
        LogCapture log;
        store.flush();
        EXPECT_EQ(log.lines().size(), 1u);
    }
    std::filesystem::create_directory(folder);
    // No value is set between the two flushes. The second one writes only because the failed one
    // left the store marked as changed.
    store.flush();

    // Forgets the values in memory, so that the 77 below can only come from the file.
    store.setFilePath(nestedPath);
    EXPECT_EQ(store.getInteger("coin", 0), 77);
}

TEST_F(KeyValueStoreTest, RepeatedFailedSavesAreLoggedAndToldOnceUntilASaveWorksAgain) {
    const std::string folder = dir.file("data");
    store.setFilePath(folder + "/pelagor.store");
    int told = 0;
    store.setSaveFailureHandler([&told] { ++told; });
    LogCapture log;
    for (int coin = 1; coin <= 15; ++coin) {
        // A new value in each round gives each flush something to save. All 15 attempts fail, yet
        // there is one log line and one call of the handler.
        store.setInteger("coin", coin);
        store.flush();
    }
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.linesWith("cannot save progress to " + folder + "/pelagor.store"), 1u);
    EXPECT_EQ(told, 1);

    std::filesystem::create_directory(folder);
    // The last value, 15, is still waiting from the failed flushes, so this flush has something to
    // write. Its success ends the run of failures, and the next failure counts as a new one.
    store.flush();
    EXPECT_EQ(log.linesWith("saved progress to " + folder + "/pelagor.store again"), 1u);
    std::filesystem::remove_all(folder);
    store.setInteger("coin", 99);
    store.flush();
    EXPECT_EQ(told, 2) << "a new failure after a good save is told again";
}

TEST_F(KeyValueStoreTest, LinesEndingInCarriageReturnsReadAsTheirLineEnds) {
    const struct {
        const char* what;
        const char* content;
    } cases[] = {
        {"CRLF", "pelagor-store 1\r\nint coin 7\r\nbool isMusic 0\r\n"},
        {"CRLF without the last line end", "pelagor-store 1\r\nbool isMusic 0\r\nint coin 7"},
        {"a trailing carriage return", "pelagor-store 1\nbool isMusic 0\nint coin 7\r"},
        {"mixed", "pelagor-store 1\nint coin 7\r\nbool isMusic 0\n"},
    };
    for (const auto& c : cases) {
        testsupport::writeFile(path, c.content);
        LogCapture log;
        // The store is reopened for each row, or it would go on with the values of the row before.
        // The bool on the next line comes from the same load.
        EXPECT_EQ(reopened().getInteger("coin", 30000), 7) << c.what;
        EXPECT_FALSE(store.getBool("isMusic", true)) << c.what;
        EXPECT_TRUE(log.lines().empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path + ".unreadable")) << c.what;
    }
}

// A process that has ended, or one that runs until the test kills it: writers of temporaries.
pid_t endedProcess() {
    // The child leaves through _exit, so it runs neither the remaining tests nor the exit handlers
    // it has copied from the parent.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    // An ended child keeps its process number as a zombie until it is waited for. Only after this
    // call does the number stand for no process.
    waitpid(child, nullptr, 0);
    return child;
}

// The child sleeps until a signal arrives, so the caller has to end it and wait for it, as the
// test below does in its last lines.
pid_t runningProcess() {
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    return child;
}

TEST_F(KeyValueStoreTest, OnlyTheLockHolderRemovesTheStoresStaleTemporariesAtItsStart) {
    const pid_t writing = runningProcess();
    // The first number in such a name is the process that writes the file. If that process has
    // ended, the file is a leftover; if it is still running, the file may be half written and must
    // stay.
    const std::string byEnded = "pelagor.store.tmp." + std::to_string(endedProcess()) + ".123";
    const std::string byRunning = "pelagor.store.tmp." + std::to_string(writing) + ".456";
    const std::vector<std::string> stale = {"pelagor.store.tmp.a1B2c3", "pelagor.store.tmp.000000", byEnded};
    // Near misses that have to survive: the temporaries of other files, a file kept aside, a name
    // without the dot before tmp, and the temporary of a running process.
    const std::vector<std::string> others = {"other.store.tmp.a1B2c3", "pelagor.store.unreadable",
                                             "pelagor.storetmp", "window.txt.tmp.1.2", byRunning};
    testsupport::writeFile(path, "pelagor-store 1\nint coin 5\n");
    for (const std::string& name : stale) testsupport::writeFile(dir.file(name), "pelagor-store 1\nint co");
    for (const std::string& name : others) testsupport::writeFile(dir.file(name), "kept");
    std::vector<std::string> everything = others;
    everything.insert(everything.end(), stale.begin(), stale.end());
    everything.push_back("pelagor.store");
    // The lists are compared element by element with entries(), which gives the names in sorted
    // order.
    std::sort(everything.begin(), everything.end());

    LogCapture log;
    EXPECT_EQ(reopened().getInteger("coin", 0), 5);
    EXPECT_EQ(dir.entries(), everything) << "without the lock another game may be writing them";

    engine::DataFolderLock::Outcome outcome{};
    std::string reason;
    // The result is kept in a variable so that the lock is still held when the store is opened
    // again. Taking it also leaves pelagor.lock in the folder, which the list of kept files has to
    // name.
    const auto lock = engine::DataFolderLock::take(dir.path(), outcome, reason);
    ASSERT_TRUE(lock) << reason;
    // The tidying is part of loading, so the store has to be opened again now that the lock is
    // held.
    EXPECT_EQ(reopened().getInteger("coin", 0), 5);
    std::vector<std::string> kept = others;
    kept.insert(kept.end(), {"pelagor.lock", "pelagor.store"});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(dir.entries(), kept);
    EXPECT_EQ(log.linesWith("removed 3 temporary files left by an interrupted save"), 1u);
    // Without this the child would sleep on after the test; waitpid then clears its entry from the
    // process table.
    kill(writing, SIGKILL);
    waitpid(writing, nullptr, 0);
}

TEST_F(KeyValueStoreTest, WithoutADataFolderNothingIsReadOrWrittenAndTheFailureIsToldOnce) {
    const char* home = std::getenv("HOME");
    // Copied before the variables are removed, as the text behind the pointer may not survive
    // that. Later the pointer itself only tells whether the variable was set at all.
    const std::string savedHome = home ? home : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    // Drops the path given in SetUp, so the store has to work out its default one, and the
    // environment now offers no folder for it.
    store.resetForTests();
    int told = 0;
    store.setSaveFailureHandler([&told] { ++told; });
    LogCapture log;
    EXPECT_EQ(store.filePath(), "");
    store.setInteger("coin", 3);
    store.flush();
    // The value is still unsaved, so this flush fails like the first, but it must not log or tell
    // again.
    store.flush();
    EXPECT_EQ(store.getInteger("coin", 0), 3) << "the session keeps its values";
    EXPECT_EQ(told, 1);
    EXPECT_EQ(log.linesWith("there is no data folder"), 1u);
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    if (xdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

TEST_F(KeyValueStoreTest, DefaultFileLivesInTheWritableDir) {
    engine::FileUtils::instance().setWritableDir(dir.path());
    // The order matters: after the reset the store takes its default path from the writable
    // folder, which must be set by then.
    store.resetForTests();
    EXPECT_EQ(store.filePath(), dir.file("pelagor.store"));
    // This setting belongs to FileUtils, which the fixture's TearDown does not touch, so it would
    // stay in force for later tests.
    engine::FileUtils::instance().setWritableDir("");
}

// A store as an editor, a crash or a hand left it, and what the game reads of it: coin and isMusic
// (defaults 30000 and true) and whether the file had to be kept aside.
struct DamagedStore {
    const char* what;
    std::string content;
    int coin;
    bool isMusic;
    bool keptAside;
};

// GoogleTest finds this function through the namespace of the struct and shows the short
// description in its messages in place of the raw bytes.
void PrintTo(const DamagedStore& c, std::ostream* out) {
    *out << c.what;
}

// The largest file that is still read, bound included: exactly 1048576 bytes load, and one byte
// more counts as unreadable.
constexpr size_t kStoreBound = 1024 * 1024;

// A valid store padded with blank lines to exactly size bytes.
std::string storeOfSize(size_t size) {
    // The text takes 27 bytes, so size must not be smaller, or resize would cut the entry instead
    // of padding it.
    std::string text = "pelagor-store 1\nint coin 7\n";
    text.resize(size, '\n');
    return text;
}

// Adds a table row to the store fixture. SetUp and TearDown run for each row, so each one gets its
// own folder and a reset store.
class DamagedStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<DamagedStore> {};

TEST_P(DamagedStoreTest, KeepsWhatCanBeReadAndTellsOnceWhenAnythingWasSetAside) {
    const DamagedStore& c = GetParam();
    testsupport::writeFile(path, c.content);
    int told = 0;
    // Has to be in place before the first read, because the file is loaded, and set aside if need
    // be, during that read.
    store.setSetAsideHandler([&told] { ++told; });
    LogCapture log;

    EXPECT_EQ(store.getInteger("coin", 30000), c.coin);
    EXPECT_EQ(store.getBool("isMusic", true), c.isMusic);
    EXPECT_EQ(told, c.keptAside ? 1 : 0);
    ASSERT_EQ(log.lines().size(), c.keptAside ? 1u : 0u);
    EXPECT_EQ(std::filesystem::exists(path + ".unreadable"), c.keptAside);
    if (c.keptAside) {
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
        // Compared inside EXPECT_TRUE, so a failure does not print both texts, which can be over 1
        // MiB long.
        EXPECT_TRUE(testsupport::readFile(path + ".unreadable") == c.content)
            << "the original is kept unchanged";
    }

    // The next start, even with no save in between, finds what survived in a clean file.
    KeyValueStore& restarted = reopened();
    EXPECT_EQ(restarted.getInteger("coin", 30000), c.coin);
    EXPECT_EQ(restarted.getBool("isMusic", true), c.isMusic);
    // Still the same count after a second load: a clean file had already taken the place of the
    // damaged one, and there was nothing left to report.
    EXPECT_EQ(log.lines().size(), c.keptAside ? 1u : 0u);
    // A second file set aside would get this name, since the plain one is taken.
    EXPECT_FALSE(std::filesystem::exists(path + ".unreadable.1"));
    restarted.setInteger("coin", 10);
    restarted.flush();
    EXPECT_EQ(reopened().getInteger("coin", 0), 10);
    EXPECT_EQ(told, c.keptAside ? 1 : 0);
}

// A 30000 or a true in a row is the default and means that no valid line for that key was read. In
// "int with junk" coin falls back to 30000 while isMusic is still read as false. Contents with a
// NUL carry the s suffix, because a plain literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedStoreTest,
    ::testing::Values(
        // What editors leave reads as nothing.
        DamagedStore{"byte order mark", "\xEF\xBB\xBFpelagor-store 1\nint coin 7\nbool isMusic 0\n", 7, false,
                     false},
        DamagedStore{"blank lines", "\npelagor-store 1\n\nint coin 7\n \t\n\nbool isMusic 0\n\n\n", 7, false,
                     false},
        DamagedStore{"trailing spaces and tabs", "pelagor-store 1 \nint coin 7  \nbool isMusic 0\t\r\n", 7,
                     false, false},
        DamagedStore{"CRLF and a blank last line", "pelagor-store 1\r\nint coin 7\r\n\r\n", 7, true, false},
        DamagedStore{"at the size bound", storeOfSize(kStoreBound), 7, true, false},
        // A line that cannot be read costs that line only.
        DamagedStore{"NUL inside a line", "pelagor-store 1\nint coin 7\nbool isMu\0sic 0\n"s, 7, true, true},
        DamagedStore{"NUL after the last line", "pelagor-store 1\nbool isMusic 0\nint coin 7\n\0"s, 7, false,
                     true},
        DamagedStore{"int with junk", "pelagor-store 1\nint coin 12abc\nbool isMusic 0\n", 30000, false,
                     true},
        DamagedStore{"int overflow", "pelagor-store 1\nbool isMusic 0\nint coin 99999999999\n", 30000, false,
                     true},
        DamagedStore{"bool not 0 or 1", "pelagor-store 1\nint coin 7\nbool isMusic 2\n", 7, true, true},
        DamagedStore{"unknown type", "pelagor-store 1\nfloat speed 1.5\nint coin 7\n", 7, true, true},
        DamagedStore{"missing value", "pelagor-store 1\nint coin\nbool isMusic 0\n", 30000, false, true},
        DamagedStore{"extra field", "pelagor-store 1\nint coin 1 2\nbool isMusic 0\n", 30000, false, true},
        DamagedStore{"space inside a line", "pelagor-store 1\nint  coin 7\nbool isMusic 0\n", 30000, false,
                     true},
        DamagedStore{"cut mid-line", "pelagor-store 1\nint coin 7\nbool isMu", 7, true, true},
        // A key given twice keeps its first valid value, whatever the type of the second.
        DamagedStore{"same key with the other type", "pelagor-store 1\nint coin 18030\nbool coin 1\n", 18030,
                     true, true},
        DamagedStore{"same key twice", "pelagor-store 1\nint coin 5\nint coin 6\nbool isMusic 0\n", 5, false,
                     true},
        DamagedStore{"bad line before a good one", "pelagor-store 1\nint coin x\nint coin 9\n", 9, true,
                     true},
        // Not a store at all: nothing of it is read.
        DamagedStore{"empty", "", 30000, true, true},
        DamagedStore{"only blank lines", "\n \n\r\n", 30000, true, true},
        DamagedStore{"foreign", "\x89PNG\r\n\x1a\n", 30000, true, true},
        DamagedStore{"newer version", "pelagor-store 2\nint coin 5\n", 30000, true, true},
        DamagedStore{"no header", "int coin 5\nbool isMusic 0\n", 30000, true, true},
        DamagedStore{"one byte over the size bound", storeOfSize(kStoreBound + 1), 30000, true, true}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest takes only letters, digits and underscores here, so "cut mid-line" becomes
        // cut_mid_line. The names must also differ from each other, so two descriptions may not be
        // told apart by punctuation alone.
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can have.
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

TEST_F(KeyValueStoreTest, AHugeStoreIsRefusedWithoutBeingRead) {
    // Sparse: 4 GiB on paper, nothing on disk; reading it would take seconds and gigabytes.
    testsupport::writeFile(path, "pelagor-store 1\nint coin 7\n");
    // The shift is done in uintmax_t, since 4 shifted by 30 does not fit in an int.
    std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
    LogCapture log;
    EXPECT_EQ(store.getInteger("coin", 30000), 30000);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.linesWith("over 1 MiB"), 1u) << log.lines()[0];
    EXPECT_EQ(std::filesystem::file_size(path + ".unreadable"), std::uintmax_t{4} << 30);
}

TEST_F(KeyValueStoreTest, AReadOnlyStoreReadsButNeverWritesMovesOrTidies) {
    const std::string damaged = "pelagor-store 1\nint coin 7\nbool isMu";
    testsupport::writeFile(path, damaged);
    testsupport::writeFile(dir.file("pelagor.store.tmp.1x"), "left by an old build");
    engine::DataFolderLock::Outcome outcome{};
    std::string reason;
    // The lock is held so that its absence cannot be the reason why nothing is tidied below.
    const auto lock = engine::DataFolderLock::take(dir.path(), outcome, reason);
    ASSERT_TRUE(lock) << reason;
    // Has to come before the first read, which would otherwise set the damaged file aside and put
    // a clean one in its place.
    store.setReadOnly(true);
    LogCapture log;

    // The cut last line costs only itself, here as in a store that may write, so coin is still
    // read.
    EXPECT_EQ(reopened().getInteger("coin", 0), 7);
    store.setInteger("coin", 8);
    store.flush();
    // There is a changed value to save, 8 instead of 7, and the file must still keep its old text,
    // cut line included.
    EXPECT_EQ(testsupport::readFile(path), damaged);
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"pelagor.lock", "pelagor.store", "pelagor.store.tmp.1x"}));
    EXPECT_EQ(log.linesWith("left as it is"), 1u);
}

TEST_F(KeyValueStoreTest, ASecondUnreadableFileDoesNotReplaceTheFirstOneAside) {
    testsupport::writeFile(path + ".unreadable", "first");
    testsupport::writeFile(path, "second");

    EXPECT_EQ(store.getInteger("coin", 1), 1);
    EXPECT_EQ(testsupport::readFile(path + ".unreadable"), "first");
    // The first free number is added to the name, so a copy kept earlier, perhaps the only trace
    // of a player's progress, is not overwritten.
    EXPECT_EQ(testsupport::readFile(path + ".unreadable.1"), "second");
}

TEST_F(KeyValueStoreTest, StoreThatIsADirectoryIsReportedAndNeverCrashes) {
    std::filesystem::create_directory(path);
    LogCapture log;
    EXPECT_EQ(store.getInteger("coin", 4), 4);
    EXPECT_EQ(log.lines().size(), 1u);
    // The folder is moved aside as a whole under the name a damaged file would get, which frees
    // the path for a real store file.
    EXPECT_TRUE(std::filesystem::is_directory(path + ".unreadable"));
}

}  // namespace
