#pragma once
// The drawing interface every backend implements; coordinates are screen design points.
#include <cstddef>

#include "engine/Geometry.h"

namespace engine {

class Texture;

// One corner of a textured quad.
struct Vertex {
    Vec2 position;  // design points, origin bottom left
    float u = 0;    // texture coordinates, 0..1, v = 0 at the top of the picture
    float v = 0;
    Color4B color;
};

// Four corners: bottom left, bottom right, top left, top right.
struct Quad {
    Vertex corners[4];
};

// Receives the quads of one frame. Backends may batch consecutive quads that share a
// texture and a blend mode.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Start a frame.
    virtual void beginFrame() = 0;
    // Draw quads with a texture (null: solid colour) and a blend mode.
    virtual void drawQuads(Texture* texture, const Quad* quads, size_t count, BlendMode blend) = 0;
    // Restrict drawing to a rectangle in design points until the matching popClip.
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
    // Finish and present the frame.
    virtual void endFrame() = 0;
    // Forget every backend texture (the drawing context was lost); they load again on use.
    virtual void invalidateTextures() = 0;
    // True when only the number of quads matters, not where they go (headless): drawing may
    // then skip working out corners and transforms. Asked for every node, so not virtual.
    bool countsOnly() const { return countsOnly_; }
    // A counting renderer is told of a node's single quad here rather than by drawQuads: a
    // battle frame has hundreds of them, and this is not a virtual call.
    void countQuads(size_t count) { counted_ += count; }

  protected:
    explicit Renderer(bool countsOnly = false) : countsOnly_(countsOnly) {}
    size_t counted_ = 0;  // quads counted since the counting renderer's frame began

  private:
    bool countsOnly_;
};

// Counts what a frame would draw; the headless backend.
class NullRenderer : public Renderer {
  public:
    NullRenderer() : Renderer(true) {}
    void beginFrame() override;
    void drawQuads(Texture* texture, const Quad* quads, size_t count, BlendMode blend) override;
    void pushClip(const Rect&) override { ++clipDepth_; }
    void popClip() override { --clipDepth_; }
    void endFrame() override {}
    void invalidateTextures() override { ++invalidations_; }

    // Quads drawn since the frame began.
    size_t quadsThisFrame() const { return counted_; }
    // Times invalidateTextures was called.
    int invalidations() const { return invalidations_; }

  private:
    int clipDepth_ = 0;
    int invalidations_ = 0;
};

}  // namespace engine
