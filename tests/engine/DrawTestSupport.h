#pragma once
// Helpers for tests that draw nodes or load resources: a renderer that records what it gets,
// a minimal picture file, and a fixture with a fresh engine and a scratch resource folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace drawtest {

// Keeps every batch and clip call, in order.
class RecordingRenderer : public engine::Renderer {
  public:
    struct Batch {
        engine::Texture* texture;
        std::vector<engine::Quad> quads;
        engine::BlendMode blend;
        int clipDepth;  // clips open while the batch was drawn
    };

    void beginFrame() override {}
    void drawQuads(engine::Texture* texture, const engine::Quad* quads, size_t count,
                   engine::BlendMode blend) override {
        batches.push_back({texture, std::vector<engine::Quad>(quads, quads + count), blend, clipDepth});
        events.push_back("draw");
    }
    void pushClip(const engine::Rect& rect) override {
        clips.push_back(rect);
        ++clipDepth;
        events.push_back("push");
    }
    void popClip() override {
        --clipDepth;
        events.push_back("pop");
    }
    void endFrame() override {}
    void invalidateTextures() override {}

    // Every quad of every batch, in drawing order.
    std::vector<engine::Quad> allQuads() const {
        std::vector<engine::Quad> quads;
        for (const Batch& batch : batches) quads.insert(quads.end(), batch.quads.begin(), batch.quads.end());
        return quads;
    }

    std::vector<Batch> batches;
    std::vector<engine::Rect> clips;
    std::vector<std::string> events;
    int clipDepth = 0;
};

// The bytes of a PNG header that announces the given size (enough for the texture cache).
inline std::string pngHeader(uint32_t width, uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char((value >> shift) & 0xFF));
    }
    bytes.append("\x08\x06\0\0\0\0\0\0\0", 9);
    return bytes;
}

// A fresh engine whose resource names resolve into a scratch folder.
class ResourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::instance().resetForTests();
        engine::FileUtils::instance().setResourceRoot(dir.path());
    }
    void TearDown() override {
        engine::Director::instance().resetForTests();
        engine::BitmapFontCache::instance().removeAll();
        engine::TextureCache::instance().removeAll();
        engine::FileUtils::instance().setResourceRoot("Resources");
    }

    // Write a file under the resource folder, creating its folders.
    void writeResource(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testsupport::writeFile(path, bytes);
    }

    testsupport::TempDir dir;
};

}  // namespace drawtest
