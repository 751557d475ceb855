#pragma once
// The desktop renderer: batches the engine's quads into runs of triangles for a draw device.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "sdl/DrawDevice.h"
#include "sdl/PictureCoverage.h"
#include "sdl/PictureDecoder.h"
#include "sdl/ScreenFit.h"

namespace engine {

// Draws quads through a draw device, one draw call per run of quads that share a texture
// and a blend mode. Pictures load lazily from their files and stay until their texture goes
// or invalidateTextures. One SdlRenderer at a time owns the textures' backend handles.
// It draws no more than shows: opaque pictures are drawn without blending, the fully
// transparent parts of large pictures are left out, and a frame exactly like the one on the
// screen (a still menu) is not drawn again. Each looks the same and fills less; software GL
// pays for every pixel.
class SdlRenderer : public Renderer, private TextureBackend {
  public:
    // Draw with this device (not owned; it must outlive this object).
    explicit SdlRenderer(DrawDevice& device);
    // Draw with this SDL renderer (not owned; it must outlive this object).
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame() override;
    void drawQuads(Texture* texture, const Quad* quads, size_t count, BlendMode blend) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;
    void endFrame() override;
    void invalidateTextures() override;

    // Draw the frame so far into the back buffer without presenting, so it can be read back.
    void flush();
    // Save what has been drawn into the current frame as a PNG; logs and returns false on failure.
    bool saveScreenshot(const std::string& path);

    // Draw calls the frame is made of so far (a frame like the one shown sends none).
    size_t drawCallsThisFrame() const { return drawCalls_; }
    // Frames since this renderer began that matched the screen and were not drawn again.
    long framesSkipped() const { return framesSkipped_; }

  private:
    explicit SdlRenderer(std::unique_ptr<DrawDevice> device);

    // A texture with what the renderer knows of its pixels.
    struct Picture {
        DeviceTexture* texture;
        PictureCoverage coverage;
        // A picture the size of the design area is loaded again when the window's fit changes.
        bool screenSized = false;
        int fitWidth = 0;  // the fit it was loaded for
        int fitHeight = 0;
        bool stretched = false;  // stretched to the window's pixels: drawn 1:1 at whole pixels
        std::string path;
    };

    void releaseBackendHandle(void* handle) override;
    void destroyRetired();
    Picture* pictureFor(Texture& texture);
    Picture* loadPicture(const std::string& path);
    std::optional<Picture> makePicture(const std::string& path);
    void refit(Picture& picture);
    SurfacePtr decodeForUpload(const std::string& path, std::string& why) const;
    // The largest picture side both the game and this renderer take.
    int maxPictureSide() const;
    Picture* checkerPicture();
    SDL_BlendMode blendFor(const Picture* picture, const Quad& quad, BlendMode blend) const;
    void appendQuads(const Quad* quads, size_t count);
    void toPixels(const Quad& quad, SDL_Vertex (&pixels)[4]) const;
    void appendPixels(SDL_Vertex (&pixels)[4]);
    void applyClip();
    void closeBatch();
    void submit();
    void clearUncovered();
    static int watchWindow(void* self, SDL_Event* event);

    // One draw call of a frame: a run of vertices with its texture, blend mode and clip.
    struct Batch {
        DeviceTexture* texture;
        SDL_BlendMode blend;
        SDL_Rect clip;
        size_t firstVertex;
        size_t vertexCount;
    };
    // A frame as recorded, in window pixels: what it takes to draw it again.
    struct Frame {
        std::vector<SDL_Vertex> vertices;
        std::vector<Batch> batches;
        void clear();
        bool sameAs(const Frame& other) const;
    };
    bool coversViewport(const Batch& batch);

    DrawDevice& device_;
    std::unique_ptr<DrawDevice> ownDevice_;                // device_, when made for an SDL renderer
    std::vector<std::unique_ptr<Picture>> ownedPictures_;  // every texture loaded from a file
    std::unique_ptr<Picture> checker_;                     // stands in for missing or unreadable pictures
    // Pictures whose texture has gone, kept until the next frame begins: the frame being
    // recorded may still draw them.
    std::vector<std::unique_ptr<Picture>> retired_;

    Frame frame_;         // being recorded
    Frame shown_;         // on the screen
    bool redraw_ = true;  // the screen may no longer show shown_ (exposed, resized, reset)
    long framesSkipped_ = 0;
    std::vector<int> indices_;  // two triangles per quad, grown as needed, never rebuilt
    // The open batch: its first vertex, texture and blend mode.
    size_t batchStart_ = 0;
    DeviceTexture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    std::vector<Quad> parts_;  // the showing parts of one quad, reused
    // Where quads reaching across the design area begin and end, in pixel rows; reused.
    struct Span {
        float top;
        float bottom;
    };
    std::vector<Span> spans_;

    std::vector<SDL_Rect> clips_;  // pixel rectangles, innermost last
    SDL_Rect viewportClip_{};      // the design area's pixels: the outermost clip
    SDL_Rect clip_{};              // the clip drawing goes through now
    bool clippedAway_ = false;     // the innermost clip is empty: nothing shows

    // Design points to pixels for this frame: originX_ + x * scaleX_, originY_ - y * scaleY_.
    float originX_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float originY_ = 0;
    ScreenFit fit_;  // for this frame's view
    Quad snapped_;   // a quad put on whole pixels, reused
    size_t drawCalls_ = 0;
};

}  // namespace engine
