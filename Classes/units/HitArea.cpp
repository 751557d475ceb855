#include "units/HitArea.h"

#include <algorithm>

#include "engine/JsonWriter.h"

namespace {

using Body = HitArea::Body;

// The bodies of the pictures units show, measured on the shipped sheets: the box round the pixels
// at least 230 of 255 opaque (softer ones are the glow around the art), in pixels from the
// picture's bottom left corner. The art test measures them again.
// clang-format off
constexpr Body kBodies[] = {
    // Enemies and bosses (enemies.plist).
    {"dj01.png", {160, 140}, {13, 9, 134, 114}},
    {"dj02.png", {170, 150}, {12, 32, 146, 102}},
    {"dj03.png", {176, 160}, {11, 22, 154, 133}},
    {"dj04.png", {180, 170}, {22, 18, 136, 134}},
    {"dj05.png", {190, 170}, {12, 31, 166, 94}},
    {"dj06.png", {190, 180}, {32, 11, 126, 156}},
    {"dj07.png", {200, 180}, {12, 9, 176, 141}},
    {"dj08.png", {200, 190}, {10, 11, 180, 144}},
    {"dj09.png", {210, 190}, {13, 12, 184, 163}},
    {"dj10.png", {220, 200}, {12, 10, 196, 180}},
    {"dj11.png", {230, 210}, {14, 22, 202, 166}},
    {"dj12.png", {240, 220}, {28, 13, 184, 166}},
    // Enemy bullets (packer1.plist).
    {"W1.png", {44, 44}, {5, 5, 34, 34}},
    {"W2.png", {44, 44}, {5, 5, 34, 34}},
    {"W3.png", {44, 44}, {5, 5, 34, 34}},
    {"W4.png", {44, 44}, {3, 3, 38, 38}},
    {"W5.png", {44, 44}, {5, 5, 34, 34}},
    {"W6.png", {44, 44}, {2, 5, 40, 38}},
    {"W7.png", {44, 44}, {5, 5, 34, 34}},
    {"W8.png", {44, 44}, {5, 1, 34, 42}},
    {"W9.png", {44, 44}, {5, 5, 34, 34}},
    {"W10.png", {44, 44}, {3, 3, 38, 38}},
    {"W11.png", {44, 44}, {3, 3, 38, 38}},
    {"W12.png", {44, 44}, {5, 5, 34, 34}},
    {"W13.png", {44, 44}, {1, 1, 42, 42}},
    // Player bullets and weapon pickups (fuck.plist).
    {"w02.png", {20, 44}, {4, 6, 12, 32}},
    {"w03.png", {28, 48}, {5, 8, 18, 35}},
    {"w04.png", {24, 20}, {9, 0, 6, 20}},
    {"w05.png", {24, 20}, {9, 0, 6, 20}},
    {"w06.png", {10, 26}, {2, 4, 6, 18}},
    {"w07.png", {12, 28}, {3, 4, 7, 20}},
    {"w09.png", {14, 30}, {3, 4, 8, 22}},
    {"w10.png", {24, 56}, {6, 8, 12, 40}},
    {"I00.png", {48, 48}, {5, 3, 38, 42}},
    {"I01.png", {48, 48}, {5, 3, 38, 42}},
    {"I02.png", {48, 48}, {5, 3, 38, 42}},
    {"I03.png", {48, 48}, {5, 3, 38, 42}},
    {"I04.png", {48, 48}, {5, 3, 38, 42}},
    {"I05.png", {48, 48}, {5, 3, 38, 42}},
    // The coin face on (coin.plist), whichever way its spin turns it.
    {"IG1.png", {36, 36}, {4, 4, 28, 28}},
};
// clang-format on

}  // namespace

HitArea HitArea::ofPicture(std::string_view frame, engine::Size shown, engine::Vec2 anchor) {
    const Body* measured = std::find_if(std::begin(kBodies), std::end(kBodies),
                                        [frame](const Body& row) { return frame == row.frame; });
    const bool fits = measured != std::end(kBodies) && measured->size.width == shown.width &&
                      measured->size.height == shown.height;
    const engine::Rect body = fits ? measured->body : engine::Rect{0, 0, shown.width, shown.height};
    return {body.minX() - anchor.x * shown.width, body.minY() - anchor.y * shown.height, body.size.width,
            body.size.height};
}

HitArea HitArea::around(engine::Vec2 offset, engine::Size size) {
    return {offset.x - size.width / 2, offset.y - size.height / 2, size.width, size.height};
}

std::span<const HitArea::Body> HitArea::measuredBodies() {
    return kBodies;
}

void HitArea::writeField(engine::JsonWriter& out, const engine::Node& unit) const {
    const engine::Rect area = on(unit);
    const engine::Rect shown = unit.parent() ? unit.parent()->nodeToWorldTransform().applyToRect(area) : area;
    out.key("hit").beginArray();
    out.value(shown.origin.x);
    out.value(shown.origin.y);
    out.value(shown.size.width);
    out.value(shown.size.height);
    out.endArray();
}
