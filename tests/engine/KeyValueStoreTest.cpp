/*
 * Takes the store through setting values, flushing them and loading them again, using a real file
 * in a temporary folder. Values live in memory until a flush writes them, and setting the file
 * path drops them so that the next read comes from disk. The file is loaded at the first access
 * and not when the path is set, which lets a test place its file after SetUp has run. Other tests
 * cover what happens around that cycle: damaged files, failed saves and leftovers of interrupted
 * ones.
 */
#include "engine/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <filesystem>

#include "TestSupport.h"
#include "engine/FileUtils.h"

namespace {

using engine::KeyValueStore;
using testsupport::LogCapture;
using testsupport::TempDir;

class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { store.setFilePath(path); }
    void TearDown() override { store.resetForTests(); }

    // What a fresh start of the game would read from the same file.
    KeyValueStore& reopened() {
        // Setting the same path again is enough to discard unflushed values. The result is the
        // same object as store, so both names see the reloaded state.
        store.setFilePath(path);
        return store;
    }

    KeyValueStore& store = KeyValueStore::instance();
    TempDir dir;
    // Must stay below dir, because members are initialised in the order of their declaration and
    // this one uses dir.
    const std::string path = dir.file("pelagor.store");
};

TEST_F(KeyValueStoreTest, EmptyStoreGivesDefaultsWithoutLogging) {
    LogCapture log;
    // A missing file is the normal state at a first start, so it is not logged, unlike a file that
    // exists but is empty.
    EXPECT_EQ(store.getInteger("coin", 30000), 30000);
    EXPECT_EQ(store.getInteger("maxScore", -7), -7);
    EXPECT_TRUE(store.getBool("isMusic", true));
    EXPECT_FALSE(store.getBool("skillRight", false));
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

    // A key holds one value of one type: storing a bool removes the int 120, so the integer read
    // below gets its default of 5.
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

    // The reload gives 500 and true, the state at the flush; 900 and false were only in memory and
    // are gone.
    KeyValueStore& restarted = reopened();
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

    // Lines are ordered by key and not by type or by order of setting, so the same values give the
    // same bytes. Bools are written as 0 or 1.
    EXPECT_EQ(testsupport::readFile(path),
              "pelagor-store 1\n"
              "bool isFirstGame 0\n"
              "int maxValue 2147483647\n"
              "int minValue -2147483648\n"
              "bool skillLeft 1\n");
    KeyValueStore& restarted = reopened();
    // INT_MIN has no positive counterpart in an int, so parsing the digits first and negating
    // afterwards would overflow.
    EXPECT_EQ(restarted.getInteger("minValue", 0), INT_MIN);
    EXPECT_EQ(restarted.getInteger("maxValue", 0), INT_MAX);
    EXPECT_FALSE(restarted.getBool("isFirstGame", true));
    EXPECT_TRUE(restarted.getBool("skillLeft", false));
}

TEST_F(KeyValueStoreTest, KeysThatWouldBreakTheFileAreRejected) {
    // A line is a type, a key and a value separated by spaces, so a key with a space or line break
    // would be read back as other fields or lines. The last key needs its length spelled out to
    // keep the NUL.
    const std::string badKeys[] = {"", "two words", "line\nbreak", "tab\tkey", std::string("nul\0", 4)};
    for (const std::string& key : badKeys) {
        LogCapture log;
        store.setInteger(key, 1);
        store.setBool(key, true);
        // One line for each of the two rejected calls.
        EXPECT_EQ(log.lines().size(), 2u) << key;
        EXPECT_EQ(store.getInteger(key, 7), 7) << key;
        EXPECT_FALSE(store.getBool(key, false)) << key;
    }
    store.setInteger("coin", 3);
    // Rejected keys leave no trace in the file and do not stop a good key from being saved.
    store.flush();
    EXPECT_EQ(testsupport::readFile(path), "pelagor-store 1\nint coin 3\n");
}

TEST_F(KeyValueStoreTest, FlushReplacesTheFileAndLeavesNoTemporary) {
    store.setInteger("coin", 1);
    store.flush();
    store.setInteger("coin", 2);
    store.flush();

    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pelagor.store"});
    // The second flush has to replace a file that already exists, not just create one.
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
    // A save puts a new file in place of the old one, which changes the inode number. An equal
    // number therefore shows that the second flush wrote nothing, which a coarse timestamp might
    // not.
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

    // The folder is not there, so the next flush has a changed value to write but cannot write it.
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
    // The folder is created only later, so the first flush fails.
    store.setInteger("coin", 77);
    {
        LogCapture log;
        store.flush();
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // No value is set again before the second flush, so the failed one must have left 77 marked as
    // unsaved.
    std::filesystem::create_directory(folder);
    store.flush();

    // Drops the values in memory, so the 77 below can only come from the file.
    store.setFilePath(nestedPath);
    EXPECT_EQ(store.getInteger("coin", 0), 77);
}

TEST_F(KeyValueStoreTest, RepeatedFailedSavesAreLoggedAndToldOnceUntilASaveWorksAgain) {
    const std::string folder = dir.file("data");
    store.setFilePath(folder + "/pelagor.store");
    int told = 0;
    store.setSaveFailureHandler([&told] { ++told; });
    LogCapture log;
    // The value changes in each round, so each flush has something to write and fails anew;
    // fifteen failures must still give one log line and one call of the handler.
    for (int coin = 1; coin <= 15; ++coin) {
        store.setInteger("coin", coin);
        store.flush();
    }
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.linesWith("cannot save progress to " + folder + "/pelagor.store"), 1u);
    EXPECT_EQ(told, 1);

    std::filesystem::create_directory(folder);
    // This flush writes without a new set call because the last value, 15, is still waiting to be
    // saved.
    store.flush();
    EXPECT_EQ(log.linesWith("saved progress to " + folder + "/pelagor.store again"), 1u);
    std::filesystem::remove_all(folder);
    // A new value is needed here: the flush above succeeded, so without a change this one would
    // have nothing to write and could not fail.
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
    // The stored 7 and 0 differ from the defaults 30000 and true, so a file rejected because of
    // its carriage returns would fail the checks.
    for (const auto& c : cases) {
        testsupport::writeFile(path, c.content);
        LogCapture log;
        EXPECT_EQ(reopened().getInteger("coin", 30000), 7) << c.what;
        EXPECT_FALSE(store.getBool("isMusic", true)) << c.what;
        EXPECT_TRUE(log.lines().empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path + ".unreadable")) << c.what;
    }
}

TEST_F(KeyValueStoreTest, TemporaryFilesOfAnInterruptedSaveAreRemovedAtTheNextStart) {
    testsupport::writeFile(path, "pelagor-store 1\nint coin 5\n");
    // These names are the store's own name, ".tmp." and six characters, and the content is cut off
    // as by an interrupted save.
    for (const char* name : {"pelagor.store.tmp.a1B2c3", "pelagor.store.tmp.zzzzzz", "pelagor.store.tmp.000000"})
        testsupport::writeFile(dir.file(name), "pelagor-store 1\nint co");
    // Near misses that must survive: a temporary file of another store, a file set aside earlier,
    // and a name without the dot before "tmp".
    for (const char* name : {"other.store.tmp.a1B2c3", "pelagor.store.unreadable", "pelagor.storetmp"})
        testsupport::writeFile(dir.file(name), "kept");
    LogCapture log;
    // This first read after the reload also triggers the clean-up, so it has to come before the
    // folder is listed.
    EXPECT_EQ(reopened().getInteger("coin", 0), 5);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"other.store.tmp.a1B2c3", "pelagor.store",
                                                       "pelagor.store.unreadable", "pelagor.storetmp"}));
    EXPECT_EQ(log.linesWith("removed 3 temporary files left by an interrupted save"), 1u);
}

TEST_F(KeyValueStoreTest, DefaultFileLivesInTheWritableDir) {
    engine::FileUtils::instance().setWritableDir(dir.path());
    // Forgets the path that SetUp gave the store, so that it is worked out from the writable
    // folder set above.
    store.resetForTests();
    EXPECT_EQ(store.filePath(), dir.file("pelagor.store"));
    // FileUtils is shared and this fixture does not reset it, so the override would carry over
    // into later tests.
    engine::FileUtils::instance().setWritableDir("");
}

struct UnreadableCase {
    const char* what;
    std::string content;
};

// GoogleTest finds this overload through the argument's namespace and prints the label in place of
// the raw file content.
void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.what;
}

class UnreadableStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreTest, IsReportedOnceReadAsEmptyAndKeptAside) {
    const std::string content = GetParam().content;
    testsupport::writeFile(path, content);
    LogCapture log;

    EXPECT_EQ(store.getInteger("coin", 30000), 30000);
    // A second read gets its default without a second log line, because the failed load is not
    // repeated.
    EXPECT_TRUE(store.getBool("isMusic", true));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    // The rejected file is kept under another name, so the save below cannot destroy what was in
    // it.
    ASSERT_TRUE(std::filesystem::exists(path + ".unreadable"));
    EXPECT_EQ(testsupport::readFile(path + ".unreadable"), content);

    store.setInteger("coin", 10);
    store.flush();
    EXPECT_EQ(reopened().getInteger("coin", 0), 10);
    EXPECT_EQ(testsupport::readFile(path + ".unreadable"), content);
    // The new file loads normally, so the count remains at the one line from the first load.
    EXPECT_EQ(log.lines().size(), 1u);
}

// One bad line rejects the whole file: the "cut mid-line" content has a valid "int coin 1", yet
// the test expects the default 30000. The overflow case, 99999999999, lies above the int maximum
// of 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Contents, UnreadableStoreTest,
    ::testing::Values(UnreadableCase{"empty", ""}, UnreadableCase{"foreign", "\x89PNG\r\n\x1a\n"},
                      UnreadableCase{"newer version", "pelagor-store 2\nint coin 5\n"},
                      UnreadableCase{"unknown type", "pelagor-store 1\nfloat speed 1.5\n"},
                      UnreadableCase{"int with junk", "pelagor-store 1\nint coin 12abc\n"},
                      UnreadableCase{"int overflow", "pelagor-store 1\nint coin 99999999999\n"},
                      UnreadableCase{"bool not 0 or 1", "pelagor-store 1\nbool isMusic 2\n"},
                      UnreadableCase{"missing value", "pelagor-store 1\nint coin\n"},
                      UnreadableCase{"extra field", "pelagor-store 1\nint coin 1 2\n"},
                      UnreadableCase{"blank line", "pelagor-store 1\n\nint coin 1\n"},
                      UnreadableCase{"cut mid-line", "pelagor-store 1\nint coin 1\nbool isMu"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "bool not 0 or 1" becomes
        // "bool_not_0_or_1". Labels must still differ after this, since GoogleTest refuses
        // duplicate names.
        std::string name = info.param.what;
        for (char& c : name) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can have.
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

TEST_F(KeyValueStoreTest, ASecondUnreadableFileDoesNotReplaceTheFirstOneAside) {
    // The usual name for a rejected file is already taken, so the next one gets a number added and
    // the earlier content survives.
    testsupport::writeFile(path + ".unreadable", "first");
    testsupport::writeFile(path, "second");

    EXPECT_EQ(store.getInteger("coin", 1), 1);
    EXPECT_EQ(testsupport::readFile(path + ".unreadable"), "first");
    EXPECT_EQ(testsupport::readFile(path + ".unreadable.1"), "second");
}

TEST_F(KeyValueStoreTest, StoreThatIsADirectoryIsReportedAndNeverCrashes) {
    std::filesystem::create_directory(path);
    LogCapture log;
    EXPECT_EQ(store.getInteger("coin", 4), 4);
    EXPECT_EQ(log.lines().size(), 1u);
    // The directory itself ends up under the new name, which is why this checks for a directory
    // and not a file.
    EXPECT_TRUE(std::filesystem::is_directory(path + ".unreadable"));
}

}  // namespace
