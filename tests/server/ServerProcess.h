#pragma once
// The real pelagor-server as a child process on a free loopback port, and a real PostgreSQL
// cluster made for the test in a scratch folder.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace server_test {

namespace fs = std::filesystem;

// Started with --listen 127.0.0.1:0; the port is read from the line it prints once listening.
class ServerProcess {
  public:
    explicit ServerProcess(const std::string& db, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {std::string(PELAGOR_BINARY_DIR) + "/pelagor-server",
                                         "--db",
                                         db,
                                         "--listen",
                                         "127.0.0.1:0",
                                         "--resources",
                                         std::string(PELAGOR_SOURCE_DIR) + "/Resources"};
#ifdef PELAGOR_SANITIZED_BUILD
        // Sanitized replays run many times slower; the bound is not what these tests are about.
        args.insert(args.end(), {"--replay-seconds", "300"});
#endif
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[200] = "";
        if (lines && std::fgets(line, sizeof line, lines))
            std::sscanf(line, "pelagor-server listening on 127.0.0.1:%d", &port_);
        // The rest of its output is not read; closing our end leaves its writes failing quietly.
        if (lines)
            std::fclose(lines);
    }
    ~ServerProcess() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const {
        return port_;
    }  // 0 when it did not start

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A free loopback port, as the kernel hands one out (free again once this returns).
inline int freeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

// initdb and pg_ctl from Debian's postgresql package; PostgreSQL refuses to run as root, so as
// root the cluster belongs to "nobody" and its commands run through runuser.
class PostgresCluster {
  public:
    PostgresCluster() {
        for (const fs::path& candidate : {fs::path("/usr/lib/postgresql")}) {
            std::error_code error;
            for (const auto& version : fs::directory_iterator(candidate, error))
                if (fs::exists(version.path() / "bin/initdb"))
                    bin_ = version.path() / "bin";
        }
        if (bin_.empty())
            return;
        dir_ = fs::temp_directory_path() / ("pelagor-pg-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const bool root = geteuid() == 0;
        user_ = root ? "nobody" : "";
        if (root && !run("chown nobody '" + dir_.string() + "'", false))
            return;
        port_ = freeLoopbackPort();
        const std::string data = (dir_ / "data").string();
        started_ = run("'" + (bin_ / "initdb").string() + "' -A trust -U pelagor -D '" + data + "' >'" +
                       (dir_ / "initdb.log").string() + "' 2>&1") &&
                   run("'" + (bin_ / "pg_ctl").string() + "' -D '" + data + "' -w -l '" +
                       (dir_ / "server.log").string() + "' -o \"-p " + std::to_string(port_) + " -k '" +
                       dir_.string() +
                       "' -c listen_addresses=127.0.0.1 -c max_connections=200\" start >/dev/null 2>&1");
    }
    ~PostgresCluster() {
        if (started_)
            run("'" + (bin_ / "pg_ctl").string() + "' -D '" + (dir_ / "data").string() +
                "' -m immediate stop >/dev/null 2>&1");
        std::error_code ignored;
        if (!dir_.empty())
            fs::remove_all(dir_, ignored);
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    bool installed() const { return !bin_.empty(); }
    bool started() const { return started_; }
    std::string log() const {
        std::string text;
        for (const char* name : {"initdb.log", "server.log"}) {
            if (FILE* file = std::fopen((dir_ / name).c_str(), "r")) {
                char buffer[4096];
                for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                    text.append(buffer, got);
                std::fclose(file);
            }
        }
        return text;
    }
    std::string url(const std::string& database) const {
        return "postgresql://pelagor@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    // A new empty database; false when it could not be made.
    bool createDatabase(const std::string& name) const {
        return run("'" + (bin_ / "createdb").string() + "' -h 127.0.0.1 -p " + std::to_string(port_) +
                   " -U pelagor '" + name + "' >/dev/null 2>&1");
    }

  private:
    bool run(const std::string& command, bool asUser = true) const {
        const std::string full =
            asUser && !user_.empty()
                ? "runuser -u " + user_ + " -- sh -c \"cd /tmp && " + escapeQuotes(command) + "\""
                : command;
        return std::system(full.c_str()) == 0;
    }
    static std::string escapeQuotes(const std::string& text) {
        std::string out;
        for (const char c : text) {
            if (c == '"' || c == '\\' || c == '$' || c == '`')
                out += '\\';
            out += c;
        }
        return out;
    }

    fs::path bin_, dir_;
    std::string user_;
    int port_ = 0;
    bool started_ = false;
};

}  // namespace server_test
