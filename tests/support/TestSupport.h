#pragma once
// Small helpers shared by the test suites: scratch folders, log capture, file bytes, PNG headers.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"

namespace testsupport {

// A fresh folder under the system temp folder, removed with its content when the test ends.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelagor-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
};

// Collects every log line written while it lives.
class LogCapture {
  public:
    LogCapture() : handle_(engine::addLogSink([this](const std::string& line) { lines_.push_back(line); })) {}
    ~LogCapture() { engine::removeLogSink(handle_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // How many lines contain the fragment.
    size_t linesWith(const std::string& fragment) const {
        return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }

  private:
    std::vector<std::string> lines_;
    int handle_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes of PNG files, just enough for header readers.
inline std::string bigEndian(uint32_t value, int bytes) {
    std::string out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
    return out;
}

inline uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size()), 4) + type + data + bigEndian(crc32(type + data), 4);
}

// Signature, IHDR (8-bit RGBA) and IEND: everything a header reader looks at.
inline std::string png(uint32_t width, uint32_t height) {
    const std::string ihdr =
        bigEndian(width, 4) + bigEndian(height, 4) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IEND", "");
}

// A fresh director around each test, running an empty scene that the test fills.
class RunningSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::instance().resetForTests();
        engine::Director::instance().runWithScene(engine::Scene::create());
    }
    void TearDown() override { engine::Director::instance().resetForTests(); }

    static engine::Scene* scene() { return engine::Director::instance().runningScene(); }
};

}  // namespace testsupport
