/*
 * Packs named pictures into one texture and writes a text sheet saying where each one lies. add
 * only collects pictures; write picks a texture width, has pack place the frames, paints them,
 * then emits the sheet lines and registers every frame with the store. Placements point into
 * frames_, so the list must not change while they are in use.
 */
#include "SheetBuilder.h"

#include <algorithm>

namespace assetgen {
namespace {

// Gap between frames so that filtering at a frame's edge never samples its neighbour.
constexpr int kPadding = 2;

}  // namespace

SheetBuilder::SheetBuilder(std::string sheetName, std::string textureName)
    : sheetName_(std::move(sheetName)), textureName_(std::move(textureName)) {}

// The builder takes over the picture and keeps it, since write needs its pixels and size later.
void SheetBuilder::add(const std::string& frameName, Surface picture) {
    frames_.push_back({frameName, std::move(picture)});
}

// Shelf packing, tallest frames first (ties by name) so the layout never depends on call order.
std::vector<SheetBuilder::Placement> SheetBuilder::pack(int textureWidth, int& textureHeight) const {
    std::vector<const Frame*> order;
    for (const Frame& f : frames_) order.push_back(&f);
    std::sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        const int ha = heightOf(a->picture.get()), hb = heightOf(b->picture.get());
        return ha != hb ? ha > hb : a->name < b->name;
    });
    std::vector<Placement> placed;
    int x = kPadding, y = kPadding, shelfHeight = 0;
    for (const Frame* f : order) {
        const int w = widthOf(f->picture.get()), h = heightOf(f->picture.get());
        // Starts a new shelf when the frame and its right gap don't fit. At width 256, frames 100
        // wide go to x = 2 and 104; a third at 206 would need 308, so it wraps. write makes the
        // texture wide enough for any frame alone on a shelf.
        if (x + w + kPadding > textureWidth) {
            x = kPadding;
            y += shelfHeight + kPadding;
            shelfHeight = 0;
        }
        placed.push_back({f, x, y});
        x += w + kPadding;
        shelfHeight = std::max(shelfHeight, h);
    }
    // The height is just what the shelves need, not a power of two; without frames it is 4.
    textureHeight = y + shelfHeight + kPadding;
    return placed;
}

void SheetBuilder::write(AssetStore& store) const {
    int widest = 0;
    long area = 0;
    for (const Frame& f : frames_) {
        widest = std::max(widest, widthOf(f.picture.get()));
        area +=
            static_cast<long>(widthOf(f.picture.get()) + kPadding) * (heightOf(f.picture.get()) + kPadding);
    }
    // Doubles the width until the widest frame fits with both gaps and a square of that width
    // covers the padded area. A hundred 80 x 100 frames need 82 * 102 * 100 = 836400, so 512 is
    // too small and 1024 is taken. The height may still exceed the width, as shelves leave gaps.
    int textureWidth = 256;
    while (textureWidth < widest + 2 * kPadding || static_cast<long>(textureWidth) * textureWidth < area)
        textureWidth *= 2;
    int textureHeight = 0;
    const std::vector<Placement> placed = pack(textureWidth, textureHeight);

    Surface texture = paint(textureWidth, textureHeight, [&](cairo_t* cr) {
        for (const Placement& p : placed) {
            cairo_set_source_surface(cr, p.frame->picture.get(), p.x, p.y);
            cairo_paint(cr);
        }
    });
    store.writePng(textureName_, texture.get(), false);

    // The sheet lists frames by name rather than by position in the texture.
    std::vector<const Placement*> byName;
    for (const Placement& p : placed) byName.push_back(&p);
    std::sort(byName.begin(), byName.end(),
              [](const Placement* a, const Placement* b) { return a->frame->name < b->frame->name; });
    std::string text = "pelagor-sheet 1\ntexture " + textureName_ + "\n";
    for (const Placement* p : byName) {
        const int w = widthOf(p->frame->picture.get()), h = heightOf(p->frame->picture.get());
        text += "frame " + p->frame->name + " " + std::to_string(p->x) + " " + std::to_string(p->y) + " " +
                std::to_string(w) + " " + std::to_string(h) + "\n";
        store.listFrame(sheetName_, p->frame->name, w, h);
        store.keepPreview(sheetName_ + ":" + p->frame->name, p->frame->picture.get());
    }
    store.writeText(sheetName_, text);
}

}  // namespace assetgen
