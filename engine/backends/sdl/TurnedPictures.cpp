#include "sdl/TurnedPictures.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Pictures up to this many texels are turned; larger ones would cost too much memory.
constexpr int kMaxTexels = 96 * 96;
// Angles held at once; a hit's flash keeps its angle for its short life.
constexpr size_t kMaxAngles = 64;
// Angles are told apart to a hundredth of a degree: a few thousandths of a pixel at the edge.
constexpr float kAngleSteps = 100;
constexpr float kPi = 3.14159265358979f;
constexpr float kSlack = 1e-3f;

struct Vec {
    float x, y;
};

Vec minus(const SDL_FPoint& a, const SDL_FPoint& b) {
    return {a.x - b.x, a.y - b.y};
}

float dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The whole picture, the right way round: u along the bottom edge, v up the left one.
bool showsWholePicture(const SDL_Vertex (&c)[4]) {
    const float us[4] = {0, 1, 0, 1};
    const float vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (c[i].tex_coord.x != us[i] || c[i].tex_coord.y != vs[i] || !sameColour(c[i].color, c[0].color))
            return false;
    }
    return true;
}

// The texel of a 32-bit surface at x, y, clamped to its edges, as four channels.
void texel(const SDL_Surface* surface, int x, int y, float (&out)[4]) {
    x = std::clamp(x, 0, surface->w - 1);
    y = std::clamp(y, 0, surface->h - 1);
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    for (int k = 0; k < 4; ++k) out[k] = float(p[k]);
}

// Linear filtering between the four texels around a point in texel units, as GL samples.
void sample(const SDL_Surface* surface, float x, float y, Uint8* out) {
    const float fx = x - 0.5f;
    const float fy = y - 0.5f;
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const float ax = fx - float(x0);
    const float ay = fy - float(y0);
    float a[4], b[4], c[4], d[4];
    texel(surface, x0, y0, a);
    texel(surface, x0 + 1, y0, b);
    texel(surface, x0, y0 + 1, c);
    texel(surface, x0 + 1, y0 + 1, d);
    for (int k = 0; k < 4; ++k) {
        const float top = a[k] + (b[k] - a[k]) * ax;
        const float bottom = c[k] + (d[k] - c[k]) * ax;
        out[k] = Uint8(std::lround(top + (bottom - top) * ay));
    }
}

}  // namespace

TurnedPictures::~TurnedPictures() {
    clear();
}

void TurnedPictures::clear() {
    for (auto& [key, entry] : entries_) device_.destroyTexture(entry.texture);
    entries_.clear();
    sources_.clear();
}

bool TurnedPictures::dropUnused() {
    bool dropped = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
            continue;
        }
        device_.destroyTexture(it->second.texture);
        it = entries_.erase(it);
        dropped = true;
    }
    return dropped;
}

DeviceTexture* TurnedPictures::turned(const std::string& path, int width, int height, SDL_Vertex (&quad)[4]) {
    if (width <= 0 || height <= 0 || width * height > kMaxTexels || !showsWholePicture(quad))
        return nullptr;
    const Vec s = minus(quad[1].position, quad[0].position);
    const Vec t = minus(quad[2].position, quad[0].position);
    const Vec far = minus(quad[3].position, quad[0].position);
    const float sLength = std::sqrt(dot(s, s));
    const float tLength = std::sqrt(dot(t, t));
    const float scale = sLength / float(width);
    const bool rectangle = std::fabs(dot(s, t)) <= kSlack * sLength * tLength &&
                           std::fabs(far.x - s.x - t.x) <= kSlack * sLength &&
                           std::fabs(far.y - s.y - t.y) <= kSlack * sLength;
    // Unmirrored: v runs up the screen's left side of u, as in an unturned quad.
    const bool unmirrored = s.x * t.y - s.y * t.x < 0;
    const bool even = std::fabs(tLength / float(height) - scale) <= kSlack * scale;
    if (sLength == 0 || !rectangle || !unmirrored || !even)
        return nullptr;
    const float degrees = std::atan2(s.y, s.x) * 180 / kPi;
    const int step = int(std::lround(degrees * kAngleSteps)) % int(360 * kAngleSteps);
    const int key = step < 0 ? step + int(360 * kAngleSteps) : step;
    if (key % int(90 * kAngleSteps) == 0)
        return nullptr;  // along the axes already
    const float radians = float(key) / kAngleSteps * kPi / 180;
    auto found = entries_.find({path, key});
    if (found == entries_.end()) {
        if (entries_.size() >= kMaxAngles)
            return nullptr;
        Entry entry{nullptr, 0, 0, false};
        entry.texture = make(path, std::cos(radians), std::sin(radians), entry.width, entry.height);
        if (!entry.texture)
            return nullptr;
        found = entries_.emplace(std::make_tuple(path, key), entry).first;
    }
    Entry& entry = found->second;
    entry.used = true;
    const float centreX = (quad[0].position.x + quad[3].position.x) / 2;
    const float centreY = (quad[0].position.y + quad[3].position.y) / 2;
    const float halfWidth = float(entry.width) * scale / 2;
    const float halfHeight = float(entry.height) * scale / 2;
    const SDL_Color colour = quad[0].color;
    quad[0] = {{centreX - halfWidth, centreY + halfHeight}, colour, {0, 1}};
    quad[1] = {{centreX + halfWidth, centreY + halfHeight}, colour, {1, 1}};
    quad[2] = {{centreX - halfWidth, centreY - halfHeight}, colour, {0, 0}};
    quad[3] = {{centreX + halfWidth, centreY - halfHeight}, colour, {1, 0}};
    return entry.texture;
}

// The picture turned by the angle, at its own texel size, in a box holding all of it. A texel
// of the box shows the picture where its centre falls inside the turned picture, as a pixel
// does when GL draws the turned quad.
DeviceTexture* TurnedPictures::make(const std::string& path, float cosine, float sine, int& width,
                                  int& height) {
    auto source = sources_.find(path);
    if (source == sources_.end()) {
        SurfacePtr decoded = decode_(path);
        if (!decoded || decoded->format->BytesPerPixel != 4)
            return nullptr;
        source = sources_.emplace(path, std::move(decoded)).first;
    }
    const SDL_Surface* picture = source->second.get();
    const float w = float(picture->w);
    const float h = float(picture->h);
    width = int(std::ceil(w * std::fabs(cosine) + h * std::fabs(sine) - kSlack));
    height = int(std::ceil(w * std::fabs(sine) + h * std::fabs(cosine) - kSlack));
    SurfacePtr box(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, picture->format->format));
    if (!box)
        return nullptr;
    SDL_FillRect(box.get(), nullptr, 0);
    // Along the picture's u and up its v, in screen directions (y down).
    const Vec along{cosine, sine};
    const Vec up{sine, -cosine};
    for (int y = 0; y < height; ++y) {
        Uint8* row = static_cast<Uint8*>(box->pixels) + y * box->pitch;
        for (int x = 0; x < width; ++x) {
            const Vec d{float(x) + 0.5f - float(width) / 2, float(y) + 0.5f - float(height) / 2};
            const float u = 0.5f + dot(d, along) / w;
            const float v = 0.5f - dot(d, up) / h;
            if (u < 0 || u > 1 || v < 0 || v > 1)
                continue;
            sample(picture, u * w, v * h, row + x * 4);
        }
    }
    return device_.createTexture(box.get(), false);
}

}  // namespace engine
