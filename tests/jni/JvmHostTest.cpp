// The game's JNI library in a real JVM, driven through the Java host classes. Each test runs in
// its own process (one JVM per process), with the library's log read back from stderr.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class JvmHost : public ::testing::Test {
  protected:
    void TearDown() override {
        // Null when the test stopped before a JVM was made.
        if (vm_)
            vm_->DestroyJavaVM();
    }

    // Start a JVM on one of the Java hosts, with the game's data in a fresh folder. A process
    // gets one JVM, so only the first test run in a process can start it (ctest runs each
    // test in a process of its own).
    bool startJvm(const std::string& variant, bool soundOn = true) {
        // Static, because the test framework builds a new fixture for each test, while the limit
        // applies to the whole process. It is set before the attempt, so a failed start counts
        // too.
        static bool jvmStarted = false;
        if (jvmStarted) {
            ADD_FAILURE() << "one JVM per process: run each test alone (ctest does)";
            return false;
        }
        jvmStarted = true;
        // The process id keeps tests running in parallel apart; the folder is emptied in case an
        // earlier process had the same id.
        scratch_ = fs::temp_directory_path() / ("pelagor-jvm-" + std::to_string(getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        // The data folder and the log must be in place before the JVM starts, so that the library
        // finds them from its first line on. The log file also needs the folder to exist.
        setenv("XDG_DATA_HOME", scratch_.c_str(), 1);
        captureStderr();
        // Owns the option strings. The options below point into them, so this list must not change
        // or go before the JVM is created.
        std::vector<std::string> texts = {
            "-Djava.class.path=" + std::string(PELAGOR_BINARY_DIR) + "/java/" + variant,
            "-Djava.library.path=" + std::string(PELAGOR_BINARY_DIR),
            std::string("-Dpelagor.sound=") + (soundOn ? "true" : "false"),
        };
        std::vector<JavaVMOption> options;
        for (std::string& text : texts) options.push_back({text.data(), nullptr});
        JavaVMInitArgs args{JNI_VERSION_1_8, static_cast<jint>(options.size()), options.data(), JNI_FALSE};
        const bool created = JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env_), &args) == JNI_OK;
        EXPECT_TRUE(created);
        return created;
    }

    // Launch the game as the host's renderer does on its first surface.
    jobject launchOnSurface() {
        jclass renderer = env_->FindClass("com/tarvo/pelagor/PelagorRenderer");
        EXPECT_NE(renderer, nullptr);
        jmethodID start =
            env_->GetStaticMethodID(renderer, "startOnSurface", "(II)Lcom/tarvo/pelagor/PelagorRenderer;");
        EXPECT_NE(start, nullptr);
        jobject instance = env_->CallStaticObjectMethod(renderer, start, 480, 854);
        // A Java exception does not stop native code but stays pending, so it has to be asked for.
        EXPECT_FALSE(env_->ExceptionCheck());
        return instance;
    }

    void callNativeInitAgain(jobject renderer) {
        jmethodID init = env_->GetMethodID(env_->GetObjectClass(renderer), "nativeInit", "(II)V");
        env_->CallVoidMethod(renderer, init, 480, 854);
        EXPECT_FALSE(env_->ExceptionCheck());
    }

    std::string capturedLog() const {
        std::ifstream in(logPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static size_t count(const std::string& text, const std::string& needle) {
        size_t n = 0;
        // Moves on by one character after a match, so overlapping matches count as well.
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }

    // True when the lines appear in this order.
    static bool inOrder(const std::string& text, const std::vector<std::string>& lines) {
        size_t at = 0;
        for (const std::string& line : lines) {
            // The added newline makes the text match at the end of a line, so "isMusic==1" does
            // not match "isMusic==10". Other lines may come in between, and the search resumes
            // after each match.
            at = text.find(line + "\n", at);
            if (at == std::string::npos)
                return false;
            at += line.size();
        }
        return true;
    }

    JavaVM* vm_ = nullptr;
    // Belongs to the thread that created the JVM; use it on no other.
    JNIEnv* env_ = nullptr;

  private:
    fs::path logPath() const { return scratch_ / "stderr.log"; }

    void captureStderr() {
        // Replaces descriptor 2 itself, so output written by native code lands in the file too. If
        // the file cannot be opened, stderr stays as it was and the log reads as empty.
        const int fd = ::open(logPath().c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        if (fd < 0)
            return;
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }

    fs::path scratch_;
};

TEST_F(JvmHost, OnLoadReportsJni14AndFirstInitAsksForSound) {
    if (!startJvm("full"))
        return;
    jobject renderer = launchOnSurface();
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so this checks
    // that the JVM loaded it instead of loading it here.
    void* library =
        dlopen((std::string(PELAGOR_BINARY_DIR) + "/libpelagor.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the JVM should have loaded the library";
    auto onLoad = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(library, "JNI_OnLoad"));
    ASSERT_NE(onLoad, nullptr);
    // The JNI number for version 1.4: major 1 in the upper half, minor 4 in the lower. The library
    // asks for this although the JVM was started with 1.8.
    EXPECT_EQ(onLoad(vm_, nullptr), 0x00010004);

    const std::string log = capturedLog();
    // The Chinese lines say that the function exists and that the Java call has finished, so the
    // sound setting must be logged after the call into the host.
    EXPECT_TRUE(inOrder(log, {"id = 50", "jni:此函数存在", "jni-java函数执行完毕", "isMusic==1"})) << log;
    ASSERT_NE(renderer, nullptr);
}

TEST_F(JvmHost, SecondInitMakesNoSecondApplication) {
    if (!startJvm("full"))
        return;
    jobject renderer = launchOnSurface();
    ASSERT_NE(renderer, nullptr);
    callNativeInitAgain(renderer);
    const std::string log = capturedLog();
    // Counted over both inits, as the log is read from its start.
    EXPECT_EQ(count(log, "id = 50\n"), 1u) << log;
    EXPECT_EQ(count(log, "Assert failed"), 0u) << log;
}

TEST_F(JvmHost, HostWithSoundOffTurnsSoundOff) {
    if (!startJvm("full", false))
        return;
    launchOnSurface();
    EXPECT_TRUE(inOrder(capturedLog(), {"id = 50", "jni:此函数存在", "jni-java函数执行完毕", "isMusic==0"}));
}

TEST_F(JvmHost, HostWithoutBridgeMethodIsLoggedAndSurvived) {
    if (!startJvm("bare"))
        return;
    jobject renderer = launchOnSurface();
    const std::string log = capturedLog();
    // Here the log says that the function does not exist. Sound ends up off although the host was
    // started with it on.
    EXPECT_TRUE(inOrder(log, {"id = 50", "jni:此函数不存在", "jni-java函数执行完毕", "isMusic==0"})) << log;
    // The line for a function that does not exist has an extra character in the middle, so it is
    // not counted here.
    EXPECT_EQ(count(log, "jni:此函数存在"), 0u);
    EXPECT_NE(renderer, nullptr);
}

}  // namespace
