/*
 * Exercises the file service against real files: name lookup, whole and partial reads, the choice
 * of the writable folder, and atomic replacement. FileUtils is one object for the whole process,
 * so the fixture puts its root, lookup folders and writable folder back after each test, and a
 * test may change them freely. Test files are written through the testsupport helpers, so the call
 * under test is the only part of FileUtils that a case depends on. Failures are judged by the
 * return value, by what is left in the scratch folder and by the captured log lines.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "TestSupport.h"

namespace {

using engine::FileUtils;
using testsupport::LogCapture;
using testsupport::TempDir;

// Sets or unsets an environment variable for the scope, then restores it.
class ScopedEnv {
  public:
    // The old value is copied into a string first, because the pointer from getenv may stop being
    // valid once setenv or unsetenv runs. A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means that the variable did not exist before, so it is removed again
    // instead of being left behind with some value.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class FileUtilsTest : public ::testing::Test {
  protected:
    // Runs after a failed assertion too, so the folders of one test cannot redirect the lookups of
    // the next.
    void TearDown() override {
        files.setResourceRoot("Resources");
        files.setPreferredFolder("");
        files.setFallbackFolder("");
        files.setWritableDir("");
    }

    FileUtils& files = FileUtils::instance();
    TempDir dir;
};

TEST_F(FileUtilsTest, ResolvesNamesAgainstTheResourceRoot) {
    // Holds only while no earlier test has left another root behind, which is why TearDown sets
    // this same value.
    EXPECT_EQ(files.resourceRoot(), "Resources");
    struct Case {
        const char* root;
        const char* name;
        const char* expected;
    };
    // A relative name is joined to the root with a slash, while the absolute name in the last row
    // comes back as it is, whatever the root. The test creates none of these files, so this is
    // also what a lookup without a hit returns.
    const Case cases[] = {
        {"Resources", "Music/button.mp3", "Resources/Music/button.mp3"},
        {"/opt/pelagor/res", "XML/001.xml", "/opt/pelagor/res/XML/001.xml"},
        {"/opt/pelagor/res", "/tmp/elsewhere.png", "/tmp/elsewhere.png"},
    };
    for (const Case& c : cases) {
        files.setResourceRoot(c.root);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.root << " + " << c.name;
    }
}

TEST_F(FileUtilsTest, PreferredFolderFirstThenRootThenFallback) {
    // Which of the three places hold the picture, and where the lookup goes.
    struct Case {
        bool inPreferred, atRoot, inFallback;
        const char* expected;
    };
    // With the picture in all three places the preferred folder wins; without en the root is next,
    // and zh is used only when both others lack it. The last row finds nothing and still gets the
    // plain path under the root, not an empty one.
    const Case cases[] = {
        {true, true, true, "en/pic.png"},   {false, true, true, "pic.png"},
        {false, false, true, "zh/pic.png"}, {true, false, false, "en/pic.png"},
        {false, false, false, "pic.png"},
    };
    for (const Case& c : cases) {
        // A new folder for each row, so a picture written for an earlier row cannot satisfy a
        // later lookup.
        TempDir root;
        // Both folders exist in every row, so the presence of the file decides, not that of its
        // folder.
        std::filesystem::create_directories(root.file("en"));
        std::filesystem::create_directories(root.file("zh"));
        // The first pair is spelled out so that the element type of the list can be deduced; the
        // other two are converted to it.
        for (const auto& [present, path] :
             {std::pair{c.inPreferred, "en/pic.png"}, {c.atRoot, "pic.png"}, {c.inFallback, "zh/pic.png"}})
            if (present)
                testsupport::writeFile(root.file(path), "png");
        files.setResourceRoot(root.path());
        files.setPreferredFolder("en");
        files.setFallbackFolder("zh");
        EXPECT_EQ(files.fullPathForFilename("pic.png"), root.file(c.expected))
            << c.inPreferred << c.atRoot << c.inFallback;
    }
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndOnlyRegularOnes) {
    // The explicit length of 6 keeps the bytes after the NUL, where a plain literal would end. The
    // line-end bytes and 0xFF show that nothing is translated or treated as text.
    const std::string bytes("a\0b\r\n\xff", 6);
    testsupport::writeFile(dir.file("data.bin"), bytes);

    EXPECT_TRUE(files.isFileExist(dir.file("data.bin")));
    EXPECT_EQ(files.readFile(dir.file("data.bin")), bytes);
    EXPECT_EQ(files.readFileStart(dir.file("data.bin"), 3), bytes.substr(0, 3));
    // Asking for more than the file holds is no error: 100 bytes asked of a 6-byte file give those
    // 6.
    EXPECT_EQ(files.readFileStart(dir.file("data.bin"), 100), bytes);
    std::string large;
    // The pattern repeats every 251 bytes, which fits no power-of-two buffer size, so a block that
    // is lost, doubled or swapped changes the result.
    for (int i = 0; i < 200000; ++i) large += static_cast<char>(i * 7 % 251);
    testsupport::writeFile(dir.file("large.bin"), large);
    EXPECT_EQ(files.readFile(dir.file("large.bin")), large);
    // 70000 is above 64 KiB and no multiple of 4096, so the limit has to cut inside a block and
    // not just at its end.
    EXPECT_EQ(files.readFileStart(dir.file("large.bin"), 70000), large.substr(0, 70000));
    // On Linux a folder can be opened for reading, so a successful open proves too little. Both
    // cases must give nullopt, which a caller can tell from the empty string of an empty file.
    for (const std::string& notAFile : {dir.path(), dir.file("missing.bin")}) {
        EXPECT_FALSE(files.isFileExist(notAFile)) << notAFile;
        EXPECT_EQ(files.readFile(notAFile), std::nullopt) << notAFile;
        EXPECT_EQ(files.readFileStart(notAFile, 3), std::nullopt) << notAFile;
    }
}

TEST_F(FileUtilsTest, WritableDirFollowsTheEnvironmentAndIsCreated) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    };
    // The rows below hold pointers into these two strings, so they have to live as long as the
    // table.
    const std::string xdg = dir.file("xdg");
    const std::string home = dir.file("home");
    // XDG_DATA_HOME wins over HOME in the first row; with it unset, as in the last, the folder is
    // .local/share under HOME.
    const Case cases[] = {
        {xdg.c_str(), home.c_str(), xdg + "/pelagor"},
        {"", home.c_str(), home + "/.local/share/pelagor"},
        {nullptr, home.c_str(), home + "/.local/share/pelagor"},
    };
    for (const Case& c : cases) {
        // Both variables are set anew for each row, so the environment in which the tests run has
        // no influence on the result.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv homeEnv("HOME", c.home);
        EXPECT_EQ(files.writableDir(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
    }
}

TEST_F(FileUtilsTest, WithoutHomeOrXdgDataHomeThereIsNoWritableDirAndNothingIsCreated) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", nullptr);
    ScopedEnv homeEnv("HOME", nullptr);
    const auto oldCwd = std::filesystem::current_path();
    // A path built without a base folder would be relative, so the working folder is moved to the
    // empty scratch folder, where anything created by mistake shows up in entries().
    std::filesystem::current_path(dir.path());
    const std::string writable = files.writableDir();
    // Put back before the checks, since the working folder belongs to the whole process.
    std::filesystem::current_path(oldCwd);

    EXPECT_EQ(writable, "");
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(FileUtilsTest, CustomWritableDirIsCreatedWithItsParents) {
    const std::string custom = dir.file("a/b/c");
    files.setWritableDir(custom);
    // The path comes back exactly as it was set; the pelagor folder is added only to paths taken
    // from the environment.
    EXPECT_EQ(files.writableDir(), custom);
    EXPECT_TRUE(std::filesystem::is_directory(custom));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const std::string path = dir.file("pelagor.store");
    testsupport::writeFile(path, "old content");

    EXPECT_TRUE(files.writeFileAtomically(path, "new content"));
    EXPECT_EQ(testsupport::readFile(path), "new content");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pelagor.store"});
}

// A link planted where the game writes (its store, last-run.rec, window.txt) is replaced by the
// new file; what it points to is neither changed nor created.
TEST_F(FileUtilsTest, AtomicWriteReplacesAPlantedLinkInsteadOfFollowingIt) {
    const std::string victim = dir.file("victim");
    const struct {
        const char* what;
        bool victimExists;
    } cases[] = {{"link to a file", true}, {"dangling link", false}};
    for (const auto& c : cases) {
        std::filesystem::remove(victim);
        if (c.victimExists)
            testsupport::writeFile(victim, "someone else's");
        const std::string path = dir.file("last-run.rec");
        // Removing a missing file does nothing, and removing a link takes the link and not its
        // target, so each row starts afresh.
        std::filesystem::remove(path);
        std::filesystem::create_symlink(victim, path);

        EXPECT_TRUE(files.writeFileAtomically(path, "the game's")) << c.what;
        // Reading follows links, so the content check below would pass even if the write had gone
        // through the link. This check looks at the path itself.
        EXPECT_FALSE(std::filesystem::is_symlink(path)) << c.what;
        EXPECT_EQ(testsupport::readFile(path), "the game's") << c.what;
        EXPECT_EQ(std::filesystem::exists(victim), c.victimExists) << c.what;
        if (c.victimExists) {
            EXPECT_EQ(testsupport::readFile(victim), "someone else's") << c.what;
        }
    }
}

TEST_F(FileUtilsTest, CanReplaceTellsBeforehandWhetherAWriteCouldSucceed) {
    std::filesystem::create_directory(dir.file("folder"));
    // The rows are a free name, a name held by a folder, which a file cannot replace, and a name
    // whose parent folder is missing.
    const struct {
        std::string path;
        bool possible;
        const char* reason;
    } cases[] = {
        {dir.file("new.rec"), true, ""},
        {dir.file("folder"), false, "replacing a folder failed"},
        {dir.file("missing/new.rec"), false, "creating a temporary file failed: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string failure;
        EXPECT_EQ(files.canReplace(c.path, &failure), c.possible) << c.path;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    }
    // The first row is possible, yet new.rec must not exist afterwards: asking creates no target
    // and keeps no temporary.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder"}) << "nothing is left behind";
}

TEST_F(FileUtilsTest, AtomicWriteIntoAMissingFolderFailsWithOneLogLine) {
    LogCapture log;
    const std::string path = dir.file("no-such-folder/pelagor.store");

    EXPECT_FALSE(files.writeFileAtomically(path, "data"));
    // An ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
}

// The file-size limit makes the write fail half way, as a full disk would.
TEST_F(FileUtilsTest, FailedAtomicWriteKeepsTheOldContent) {
    const std::string path = dir.file("pelagor.store");
    testsupport::writeFile(path, "old content");
    LogCapture log;

    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit smallLimit = oldLimit;
    // Only the soft limit is lowered. The hard limit stays, so a process without privileges can
    // raise the soft one again.
    smallLimit.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails with an error instead, as on a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &smallLimit), 0);
    // Of the 65536 bytes only the first 4096 fit. The result is stored and checked later, because
    // the limit also holds for test output that goes to a file.
    const bool written = files.writeFileAtomically(path, std::string(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::readFile(path), "old content");
    // The partly written temporary must be gone as well, not just the old file intact.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pelagor.store"});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("write failed"), std::string::npos) << log.lines()[0];
}

}  // namespace
