/*
 * Records a frame's quads as window-pixel vertices grouped into batches, and draws them at
 * endFrame only when they differ from the frame on the screen or a redraw is due. beginFrame must
 * come first, as it takes the view's scale, origin and fit that drawQuads and the clips use.
 * drawQuads finds the picture, picks the blend, and sends the quad's visible parts through the
 * clip into the open batch. Pictures load on first use and hang on the texture's backendHandle.
 * Released ones wait in retired_ until the next beginFrame, because recorded batches still point
 * at their textures.
 */
#include "sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageInfo.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "sdl/PictureDecoder.h"
#include "sdl/PngFile.h"
#include "sdl/QuadClip.h"
#include "sdl/SdlDrawDevice.h"

namespace engine {
namespace {

constexpr int kVerticesPerQuad = kQuadCorners;
constexpr int kIndicesPerQuad = 6;
// Corners come bottom left, bottom right, top left, top right: two triangles sharing an edge.
constexpr int kQuadIndexPattern[kIndicesPerQuad] = {0, 1, 2, 2, 1, 3};

// Sizes in pixels, giving 8 x 8 cells.
constexpr int kCheckerSize = 64;
constexpr int kCheckerCell = 8;
constexpr SDL_Color kCheckerLight{255, 0, 255, 255};
constexpr SDL_Color kCheckerDark{0, 0, 0, 255};

// Alpha is interpolated between the corners, so four corners at 255 make the whole quad's colour
// opaque.
bool cornersOpaque(const Quad& quad) {
    for (const Vertex& corner : quad.corners) {
        if (corner.color.a != 255)
            return false;
    }
    return true;
}

// The format must be a 32-bit one, since pixels are written as Uint32.
SurfacePtr makeCheckerSurface(Uint32 format) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kCheckerSize, kCheckerSize, 32, format));
    if (!surface)
        return nullptr;
    for (int y = 0; y < kCheckerSize; ++y) {
        // Rows are found by pitch, which may be larger than the pixels of a row need.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kCheckerSize; ++x) {
            // Pixel (8, 0) is in cell 1 + 0, odd, so dark; pixel (8, 8) is in cell 1 + 1, even, so
            // light.
            const SDL_Color c =
                ((x / kCheckerCell + y / kCheckerCell) % 2 == 0) ? kCheckerLight : kCheckerDark;
            row[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        }
    }
    return surface;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

void SdlRenderer::Frame::clear() {
    vertices.clear();
    batches.clear();
}

// Textures are compared by address, which is only meaningful while none has been destroyed since
// the other frame was recorded; destroyRetired forces a redraw for that reason.
bool SdlRenderer::Frame::sameAs(const Frame& other) const {
    if (vertices.size() != other.vertices.size() || batches.size() != other.batches.size())
        return false;
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& a = batches[i];
        const Batch& b = other.batches[i];
        if (a.texture != b.texture || a.blend != b.blend || !sameRect(a.clip, b.clip) ||
            a.firstVertex != b.firstVertex || a.vertexCount != b.vertexCount)
            return false;
    }
    // The comparison is bytewise, so 0.0 and -0.0 count as different, which costs a redraw and
    // nothing else. An empty vector's data() may be null, which memcmp must not be given.
    return vertices.empty() ||
           std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0;
}

// SDL and the texture cache now hold this object's address, so the destructor has to take it back
// from both.
SdlRenderer::SdlRenderer(DrawDevice& device) : device_(device) {
    SDL_AddEventWatch(&SdlRenderer::watchWindow, this);
    TextureCache::instance().setBackend(this);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : SdlRenderer(std::make_unique<SdlDrawDevice>(renderer)) {}

// The device is bound by reference before ownership moves. Moving the unique_ptr does not move the
// device, so device_ stays valid.
SdlRenderer::SdlRenderer(std::unique_ptr<DrawDevice> device) : SdlRenderer(*device) {
    ownDevice_ = std::move(device);
}

SdlRenderer::~SdlRenderer() {
    // The watch goes first, so no window event reaches an object being torn down. An owned device
    // is still alive during invalidateTextures, as members are destroyed after this body.
    SDL_DelEventWatch(&SdlRenderer::watchWindow, this);
    invalidateTextures();
    // Another renderer may have registered itself since; its registration is left alone.
    if (TextureCache::instance().backend() == this)
        TextureCache::instance().setBackend(nullptr);
}

// Anything that happens to the window may have spoilt what it shows.
int SdlRenderer::watchWindow(void* self, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT || event->type == SDL_RENDER_TARGETS_RESET ||
        event->type == SDL_RENDER_DEVICE_RESET) {
        static_cast<SdlRenderer*>(self)->redraw_ = true;
    }
    // SDL ignores the value an event watch returns.
    return 0;
}

void SdlRenderer::beginFrame() {
    // Done before anything is recorded, so no batch of the new frame can name a texture destroyed
    // here.
    destroyRetired();
    const View& view = View::shared();
    scaleX_ = view.scaleX();
    scaleY_ = view.scaleY();
    const Rect area = view.viewport();
    originX_ = area.origin.x;
    // Design y grows upwards and window y downwards, so the origin is the area's bottom edge. With
    // an area at y 60 and 600 high, originY_ is 660; at scale 2, design y 100 lands on pixel row
    // 660 - 200 = 460.
    originY_ = area.origin.y + area.size.height;
    fit_ = ScreenFit::of(view);
    frame_.clear();
    batchStart_ = 0;
    // batchBlend_ may keep last frame's value: drawQuads compares it before it adds a quad, and a
    // batch without vertices is not recorded.
    batchTexture_ = nullptr;
    clips_.clear();
    clippedAway_ = false;
    drawCalls_ = 0;
    // Nothing the game draws past its edges shows in the bars.
    viewportClip_ = {int(std::lround(area.minX())), int(std::lround(area.minY())),
                     int(std::lround(area.size.width)), int(std::lround(area.size.height))};
    applyClip();
}

void SdlRenderer::drawQuads(Texture* texture, const Quad* quads, size_t count, BlendMode blend) {
    if (count == 0 || clippedAway_)
        return;
    // No texture, or a picture that could not even get a checker, gives null here and draws as
    // plain colour.
    const Picture* picture = texture ? pictureFor(*texture) : nullptr;
    DeviceTexture* deviceTexture = picture ? picture->texture : nullptr;
    for (size_t q = 0; q < count; ++q) {
        // The mode depends on each quad's corner colours, so one call may split into several
        // batches. Quads keep their order, which blending depends on.
        const SDL_BlendMode mode = blendFor(picture, quads[q], blend);
        if (deviceTexture != batchTexture_ || mode != batchBlend_) {
            closeBatch();
            batchTexture_ = deviceTexture;
            batchBlend_ = mode;
        }
        const Quad* quad = &quads[q];
        // The caller's quads are const, so snapping works on a copy. If snap refuses, the original
        // quad is used.
        if (picture && picture->stretched) {
            snapped_ = *quad;
            if (fit_.snap(snapped_))
                quad = &snapped_;
        }
        parts_.clear();
        // When visibleParts returns true only the parts are drawn, and none if the list is empty;
        // otherwise the whole quad is.
        if (picture && picture->coverage.visibleParts(*quad, parts_)) {
            appendQuads(parts_.data(), parts_.size());
        } else {
            appendQuads(quad, 1);
        }
    }
}

// Blending an opaque source over anything gives the source: skip the blend.
SDL_BlendMode SdlRenderer::blendFor(const Picture* picture, const Quad& quad, BlendMode blend) const {
    // Tested before opacity, because an additive source adds to what lies beneath even when it is
    // opaque.
    if (blend == BlendMode::Additive)
        return SDL_BLENDMODE_ADD;
    const bool opaque = (!picture || picture->coverage.opaque()) && cornersOpaque(quad);
    return opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

void SdlRenderer::toPixels(const Quad& quad, SDL_Vertex (&pixels)[kVerticesPerQuad]) const {
    for (int i = 0; i < kVerticesPerQuad; ++i) {
        const Vertex& corner = quad.corners[i];
        pixels[i] = {{originX_ + corner.position.x * scaleX_, originY_ - corner.position.y * scaleY_},
                     {corner.color.r, corner.color.g, corner.color.b, corner.color.a},
                     {corner.u, corner.v}};
    }
}

void SdlRenderer::appendQuads(const Quad* quads, size_t count) {
    for (size_t q = 0; q < count; ++q) {
        SDL_Vertex pixels[kVerticesPerQuad];
        toPixels(quads[q], pixels);
        appendPixels(pixels);
    }
}

void SdlRenderer::appendPixels(SDL_Vertex (&pixels)[kVerticesPerQuad]) {
    std::vector<SDL_Vertex>& vertices = frame_.vertices;
    // The corners are cut in place, so what is stored already lies within the clip for an
    // axis-aligned quad. A quad wholly outside adds nothing.
    if (!cutToClip(pixels, clip_))
        return;
    vertices.insert(vertices.end(), std::begin(pixels), std::end(pixels));
    // Batches share one index list that counts from each batch's first vertex, so it only has to
    // be as long as the largest batch. Quad 1 adds 4, 5, 6, 6, 5, 7; a later batch of two quads
    // reuses the same twelve indices.
    const size_t quadsInBatch = (vertices.size() - batchStart_) / kVerticesPerQuad;
    for (size_t q = indices_.size() / kIndicesPerQuad; q < quadsInBatch; ++q) {
        for (int index : kQuadIndexPattern) indices_.push_back(int(q) * kVerticesPerQuad + index);
    }
}

// The quads since the batch began become one draw call of the frame.
void SdlRenderer::closeBatch() {
    const size_t end = frame_.vertices.size();
    // An empty batch is skipped, so callers may close at any time. The batch takes the current
    // clip_, which is why pushClip and popClip close it before they change the clip.
    if (end > batchStart_) {
        frame_.batches.push_back({batchTexture_, batchBlend_, clip_, batchStart_, end - batchStart_});
        ++drawCalls_;
    }
    batchStart_ = end;
}

// The batches stay in frame_ afterwards. A later submit starts again from the clear, so blended
// quads are not laid over themselves.
void SdlRenderer::flush() {
    closeBatch();
    submit();
}

// Draw the recorded frame into the back buffer.
void SdlRenderer::submit() {
    device_.beginDrawing();
    clearUncovered();
    for (const Batch& batch : frame_.batches) {
        // Vertices are added four at a time, so the division is exact: 40 vertices are 10 quads
        // and 60 indices. Passing the batch's first vertex as the base is what lets the shared
        // indices start at 0.
        const int quadCount = int(batch.vertexCount) / kVerticesPerQuad;
        device_.drawTriangles(batch.texture, batch.blend, batch.clip, &frame_.vertices[batch.firstVertex],
                              int(batch.vertexCount), indices_.data(), quadCount * kIndicesPerQuad);
    }
}

// The window is cleared, so the bars around a letterboxed area stay black; but where the frame
// begins with a picture drawn without blending over the whole design area (a battle's
// background), only the bars are: the clear beneath would be overwritten, and it is a fill of
// the whole window.
void SdlRenderer::clearUncovered() {
    int width = 0;
    int height = 0;
    // Only the first batch is looked at, and when the output size is unknown the whole window is
    // cleared, since the bars cannot be worked out.
    if (frame_.batches.empty() || !coversViewport(frame_.batches.front()) ||
        !device_.outputSize(width, height)) {
        device_.clear();
        return;
    }
    const SDL_Rect& area = viewportClip_;
    // Top, bottom, left, right; the side bars span only the area's height, so none overlap. A 1280
    // x 720 window with the area {160, 0, 960, 720} gives empty top and bottom bars, which are
    // dropped, and two side bars 160 wide at x 0 and x 1120.
    const SDL_Rect bars[] = {{0, 0, width, area.y},
                             {0, area.y + area.h, width, height - area.y - area.h},
                             {0, area.y, area.x, area.h},
                             {area.x + area.w, area.y, width - area.x - area.w, area.h}};
    SDL_Rect shown[std::size(bars)];
    int count = 0;
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0)
            shown[count++] = bar;
    }
    device_.fillBlack(shown, count);
}

// True when the batch leaves no pixel of the design area as it was: drawn without blending,
// through no inner clip, in axis-aligned quads across the area's width whose rows leave no gap.
bool SdlRenderer::coversViewport(const Batch& batch) {
    const SDL_Rect& area = viewportClip_;
    if (batch.blend != SDL_BLENDMODE_NONE || !sameRect(batch.clip, area))
        return false;
    spans_.clear();
    for (size_t v = batch.firstVertex; v < batch.firstVertex + batch.vertexCount; v += kVerticesPerQuad) {
        const SDL_Vertex* c = &frame_.vertices[v];
        const float left = std::min(c[0].position.x, c[1].position.x);
        const float right = std::max(c[0].position.x, c[1].position.x);
        // Exact comparison works because cutToClip has put nearly aligned quads exactly on the
        // axes and cut them to the area's edges.
        const bool aligned = c[0].position.x == c[2].position.x && c[1].position.x == c[3].position.x &&
                             c[0].position.y == c[1].position.y && c[2].position.y == c[3].position.y;
        const float top = std::min(c[0].position.y, c[2].position.y);
        const float bottom = std::max(c[0].position.y, c[2].position.y);
        // Quads narrower than the area are passed over, so tiles side by side do not count as
        // cover. That errs towards clearing the whole window.
        if (aligned && left <= float(area.x) && right >= float(area.x + area.w))
            spans_.push_back({top, bottom});
    }
    // Sorted by top edge, one pass finds any gap. For an area from 0 to 720, rows 0 to 400 and 400
    // to 720 cover it; rows 0 to 400 and 401 to 720 do not.
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.top < b.top; });
    float reached = float(area.y);
    for (const Span& span : spans_) {
        if (span.top > reached)
            return false;
        reached = std::max(reached, span.bottom);
    }
    return reached >= float(area.y + area.h);
}

void SdlRenderer::pushClip(const Rect& rect) {
    closeBatch();
    // The edges are rounded, not the size, so neighbouring clips meet on the same pixel. At scale
    // 1.5 and origin 0, widths 0 to 5 and 5 to 10 become 0 to 8 and 8 to 15.
    const int left = int(std::lround(originX_ + rect.minX() * scaleX_));
    const int right = int(std::lround(originX_ + rect.maxX() * scaleX_));
    const int top = int(std::lround(originY_ - rect.maxY() * scaleY_));
    const int bottom = int(std::lround(originY_ - rect.minY() * scaleY_));
    SDL_Rect pixels{left, top, right - left, bottom - top};
    const SDL_Rect& outer = clips_.empty() ? viewportClip_ : clips_.back();
    // Each clip is stored already cut to the one around it, so only the last entry matters. An
    // empty one is still pushed, to keep its popClip matched, and clips nested in it come out
    // empty too.
    if (!SDL_IntersectRect(&outer, &pixels, &pixels))
        pixels = {0, 0, 0, 0};
    clips_.push_back(pixels);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        log("renderer: popClip without a matching pushClip; ignored");
        return;
    }
    closeBatch();
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    const SDL_Rect& clip = clips_.empty() ? viewportClip_ : clips_.back();
    // With nothing visible, drawQuads returns at once and does not even load the picture.
    clippedAway_ = clip.w <= 0 || clip.h <= 0;
    clip_ = clip;
}

void SdlRenderer::endFrame() {
    // The last batch is still open and must be in frame_ before the comparison. On a skipped frame
    // nothing is presented and shown_ stays what the window displays.
    closeBatch();
    if (!redraw_ && frame_.sameAs(shown_)) {
        ++framesSkipped_;
        return;
    }
    // Reset before drawing, so a window event that arrives during submit or present still causes
    // the next frame to be drawn.
    redraw_ = false;
    submit();
    device_.present();
    // The drawn frame becomes the one to compare with; frame_ now holds an older frame until
    // beginFrame clears it.
    std::swap(frame_, shown_);
}

void SdlRenderer::invalidateTextures() {
    // Batches of both frames point at textures about to be destroyed, so both are emptied,
    // including quads already recorded for the current frame. With shown_ gone, redraw_ makes sure
    // the next frame is drawn.
    frame_.clear();
    shown_.clear();
    redraw_ = true;
    batchStart_ = 0;
    batchTexture_ = nullptr;
    for (const auto& picture : ownedPictures_) device_.destroyTexture(picture->texture);
    ownedPictures_.clear();
    destroyRetired();
    if (checker_)
        device_.destroyTexture(checker_->texture);
    checker_.reset();
    // The handles point at what was just destroyed.
    TextureCache::instance().invalidateBackendHandles();
}

void SdlRenderer::releaseBackendHandle(void* handle) {
    // The checker is shared by every placeholder and stays.
    auto owned =
        std::find_if(ownedPictures_.begin(), ownedPictures_.end(),
                     [handle](const std::unique_ptr<Picture>& picture) { return picture.get() == handle; });
    if (owned == ownedPictures_.end())
        return;
    // Only retired, not destroyed: the frame being recorded may already use its texture.
    retired_.push_back(std::move(*owned));
    ownedPictures_.erase(owned);
}

void SdlRenderer::destroyRetired() {
    // Returning here without touching redraw_ is what lets unchanged frames go on being skipped.
    if (retired_.empty())
        return;
    for (const auto& picture : retired_) device_.destroyTexture(picture->texture);
    retired_.clear();
    // A new texture may get a gone one's address: the frame on the screen cannot be matched.
    redraw_ = true;
}

SdlRenderer::Picture* SdlRenderer::pictureFor(Texture& texture) {
    // The handle is null before first use and after invalidateTextures. A failed load stores the
    // checker, so the file is not tried again at each draw; if the checker fails too, the handle
    // stays null and the next draw tries again.
    if (!texture.backendHandle) {
        Picture* loaded = texture.isPlaceholder() ? nullptr : loadPicture(texture.fullPath());
        texture.backendHandle = loaded ? loaded : checkerPicture();
    }
    auto* picture = static_cast<Picture*>(texture.backendHandle);
    const bool fitChanged = picture && picture->screenSized &&
                            (picture->fitWidth != fit_.width() || picture->fitHeight != fit_.height());
    if (fitChanged)
        refit(*picture);
    return picture;
}

// The window's fit changed: a screen-sized picture is loaded again for it, in place, so the
// textures pointing at it keep it. The old texture goes once the frame is drawn.
void SdlRenderer::refit(Picture& picture) {
    // Recorded before loading, so if the reload fails the old texture stays in use and the file is
    // not read again until the fit changes once more.
    picture.fitWidth = fit_.width();
    picture.fitHeight = fit_.height();
    std::optional<Picture> fresh = makePicture(picture.path);
    if (!fresh)
        return;
    // The old texture must be handed over before the assignment overwrites the only pointer to it.
    retired_.push_back(
        std::make_unique<Picture>(Picture{.texture = picture.texture, .coverage = {}, .path = {}}));
    picture = std::move(*fresh);
}

int SdlRenderer::maxPictureSide() const {
    const int deviceSide = device_.maxTextureSide();
    // A device side of 0 or less means the limit is unknown, and only our own applies.
    return deviceSide > 0 ? std::min(kMaxPictureSide, deviceSide) : kMaxPictureSide;
}

SdlRenderer::Picture* SdlRenderer::loadPicture(const std::string& path) {
    std::optional<Picture> picture = makePicture(path);
    if (!picture)
        return nullptr;
    // Each picture is allocated on its own, so its address, kept as the texture's handle, survives
    // the list growing.
    ownedPictures_.push_back(std::make_unique<Picture>(std::move(*picture)));
    return ownedPictures_.back().get();
}

std::optional<SdlRenderer::Picture> SdlRenderer::makePicture(const std::string& path) {
    // This reason stands when no bytes come back; later steps replace it with their own.
    std::string why = "the file cannot be read";
    SurfacePtr surface = decodeForUpload(path, why);
    // Measured before fitted, which may change the surface's size. Coverage is then taken from the
    // fitted surface, so it matches the pixels of the texture.
    const bool screenSized = surface && fit_.screenSized(surface.get());
    surface = fit_.fitted(std::move(surface));
    DeviceTexture* texture = surface ? device_.createTexture(surface.get(), true) : nullptr;
    if (surface && !texture)
        why = SDL_GetError();
    if (!texture) {
        // Logged once: the checker now stands in until the textures are invalidated.
        log("renderer: cannot load picture \"%s\" (%s); drawing a checker", path.c_str(), why.c_str());
        return std::nullopt;
    }
    return Picture{.texture = texture,
                   .coverage = PictureCoverage::of(surface.get()),
                   .screenSized = screenSized,
                   .fitWidth = fit_.width(),
                   .fitHeight = fit_.height(),
                   .stretched = fit_.stretched(surface.get()),
                   .path = path};
}

// A picture goes up as it was decoded where the device takes it so (RGBA, or BGRA too for our
// own GL), and is converted to the device's format otherwise; the alpha is read from it in
// place: one copy of a picture in memory besides the texture, not two or three.
SurfacePtr SdlRenderer::decodeForUpload(const std::string& path, std::string& why) const {
    SurfacePtr surface;
    {
        // The bytes whose header is checked are the bytes decoded, even if the file changes meanwhile.
        const std::optional<std::string> bytes = FileUtils::instance().readFile(path);
        if (bytes)
            surface = decodePicture(*bytes, maxPictureSide(), why);
    }
    // The file's bytes are already freed, so they are not held while two surfaces exist. The
    // conversion runs before reset frees the old surface; if it fails, both are gone and null is
    // returned.
    if (surface && !device_.takesAsItIs(surface.get())) {
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), device_.pixelFormat(), 0));
        if (!surface)
            why = SDL_GetError();
    }
    return surface;
}

SdlRenderer::Picture* SdlRenderer::checkerPicture() {
    if (checker_)
        return checker_.get();
    SurfacePtr surface = makeCheckerSurface(device_.pixelFormat());
    // Nearest filtering keeps the cells' edges hard when the checker is scaled.
    DeviceTexture* texture = surface ? device_.createTexture(surface.get(), false) : nullptr;
    if (!texture) {
        log("renderer: cannot make the placeholder checker (%s); missing pictures draw as solid quads",
            SDL_GetError());
        return nullptr;
    }
    checker_ = std::make_unique<Picture>(Picture{
        .texture = texture, .coverage = PictureCoverage::opaqueOf(kCheckerSize, kCheckerSize), .path = {}});
    return checker_.get();
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    // The recorded quads are drawn first because the back buffer's contents are not defined after
    // a present. The picture is read before anything else is shown.
    flush();
    const SurfacePtr surface = device_.readPixels();
    const bool saved = surface && savePngFile(surface.get(), path);
    if (!saved)
        log("screenshot: cannot save \"%s\" (%s)", path.c_str(), SDL_GetError());
    return saved;
}

}  // namespace engine
