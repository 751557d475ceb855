#pragma once
// Runs the real game headless as a child process and reads back its snapshots.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MiniJson.h"

namespace headless {

namespace fs = std::filesystem;

// A scratch folder with a data directory, a script and the snapshots of one or more runs.
class GameRun {
  public:
    GameRun() {
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("pelagor-run-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir_);
        fs::create_directories(dataDir());
    }
    ~GameRun() { fs::remove_all(dir_); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    fs::path dir() const { return dir_; }
    fs::path dataDir() const { return dir_ / "data"; }
    fs::path path(const std::string& name) const { return dir_ / name; }

    // Write the script; "{dir}" in it stands for the scratch folder.
    void script(std::string text) {
        for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
            text.replace(at, 5, dir_.string());
        }
        std::ofstream(dir_ / "script.txt") << text;
    }

    // Run build/pelagor --headless with the data dir, the Resources of the source tree, the
    // script (when written) and the extra arguments, which may name their own folders (an option
    // may be given only once); returns the exit status.
    int exec(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {std::string(PELAGOR_BINARY_DIR) + "/pelagor", "--headless"};
        const auto given = [&extra](const char* option) {
            return std::find(extra.begin(), extra.end(), option) != extra.end();
        };
        if (!given("--data-dir") && withDataDir)
            args.insert(args.end(), {"--data-dir", dataDir().string()});
        if (!given("--resources"))
            args.insert(args.end(), {"--resources", std::string(PELAGOR_SOURCE_DIR) + "/Resources"});
        if (fs::exists(dir_ / "script.txt") && !given("--script")) {
            args.push_back("--script");
            args.push_back((dir_ / "script.txt").string());
        }
        args.insert(args.end(), extra.begin(), extra.end());
        std::string command = environment.empty() ? "" : "env " + environment + " ";
        for (const std::string& arg : args) command += "'" + arg + "' ";
        command += "2>'" + (dir_ / "stderr.txt").string() + "' >'" + (dir_ / "stdout.txt").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string stderrText() const { return read(dir_ / "stderr.txt"); }

    // "NAME=VALUE" words (or "-u NAME") for env(1) before the game's command; empty: as inherited.
    std::string environment;
    // False: no --data-dir of the run's own, so the game looks for the user's data folder.
    bool withDataDir = true;

    // A snapshot the script wrote, parsed; a null value when missing or not JSON.
    testjson::Value snapshot(const std::string& name) const {
        auto parsed = testjson::parse(read(dir_ / name));
        return parsed ? *parsed : testjson::Value{};
    }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    fs::path dir_;
};

// The first node of a snapshot's tree under node (node included) that matches, depth first, or null.
inline const testjson::Value* findNode(const testjson::Value& node,
                                       const std::function<bool(const testjson::Value&)>& match) {
    if (match(node))
        return &node;
    for (const testjson::Value& child : node["children"].items) {
        if (const testjson::Value* found = findNode(child, match))
            return found;
    }
    return nullptr;
}

// The first child of a snapshot node with the class, or null.
inline const testjson::Value* childOfClass(const testjson::Value& node, const std::string& name) {
    for (const testjson::Value& child : node["children"].items) {
        if (child["class"].text == name)
            return &child;
    }
    return nullptr;
}

// True when the log array of a snapshot holds the line.
inline bool logHas(const testjson::Value& snapshot, const std::string& line) {
    for (const testjson::Value& entry : snapshot["log"].items) {
        if (entry.text == line)
            return true;
    }
    return false;
}

}  // namespace headless
