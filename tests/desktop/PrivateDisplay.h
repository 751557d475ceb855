#pragma once
// An Xvfb server of a test's own: no other test's window takes its focus, and it has the
// screen size the test asks for.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

namespace desktoptest {

class PrivateDisplay {
  public:
    // Start "Xvfb -screen 0 SCREEN"; ok() is false when Xvfb is missing or does not come up.
    explicit PrivateDisplay(const std::string& screen = "1280x1024x24") {
        // Servers started at the same moment can race for one number and the loser quits
        // after reporting it; a server still alive a moment later has won. Losers wait a
        // different while each before trying again, so they do not meet once more.
        std::minstd_rand jitter{unsigned(getpid())};
        for (int attempt = 0; attempt < kAttempts && !ok(); ++attempt) {
            start(screen);
            usleep(kSettleMicroseconds);
            if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) != 0) {
                pid_ = -1;
                display_.clear();
                usleep(useconds_t(jitter() % kSettleMicroseconds));
            }
        }
    }
    ~PrivateDisplay() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ok() const { return !display_.empty(); }
    // "DISPLAY=:N", to put before a command.
    std::string environment() const { return "DISPLAY=" + display_; }

  private:
    static constexpr int kAttempts = 20;
    static constexpr useconds_t kSettleMicroseconds = 200000;

    void start(const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number once it accepts clients.
        char number[16] = {};
        const ssize_t got = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (got > 0)
            display_ = ":" + std::string(number, size_t(got - (number[got - 1] == '\n' ? 1 : 0)));
    }

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace desktoptest
