#pragma once
// Where a unit can be hit: a box in its picture, placed where the unit is drawn.
#include <span>
#include <string_view>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {
class JsonWriter;
}

// A box in a unit's unscaled picture, kept as offsets from its anchor point, so placing it on the
// unit every frame costs four multiplications whatever the unit's scale. Placing ignores flips:
// a unit drawn flipped keeps a box symmetric about its anchor.
class HitArea {
  public:
    // One measured picture: its name, its size and the box round its body, in pixels from its
    // bottom left corner.
    struct Body {
        const char* frame;
        engine::Size size;
        engine::Rect body;
    };

    HitArea() = default;

    // The drawn body of the picture a unit shows with this size and anchor: the box round its
    // opaque pixels as measured on the shipped art. A picture not measured, or shown at another
    // size than measured (a stand-in for a missing one), is hit on its whole box.
    static HitArea ofPicture(std::string_view frame, engine::Size shown, engine::Vec2 anchor);
    // A box of this size centred at this offset from the anchor point, in unscaled points.
    static HitArea around(engine::Vec2 offset, engine::Size size);

    // Every measured picture, for the check against the art.
    static std::span<const Body> measuredBodies();

    // The box in the unit's parent, at its position and scale. Inline: the collision passes ask
    // it of every unit every frame.
    engine::Rect on(const engine::Node& unit) const {
        const engine::Vec2 at = unit.position();
        const float scaleX = unit.scaleX(), scaleY = unit.scaleY();
        return {at.x + left_ * scaleX, at.y + bottom_ * scaleY, width_ * scaleX, height_ * scaleY};
    }
    // The snapshot field "hit": [x, y, width, height], on the screen as the unit's "box" is.
    void writeField(engine::JsonWriter& out, const engine::Node& unit) const;

  private:
    HitArea(float left, float bottom, float width, float height)
        : left_(left), bottom_(bottom), width_(width), height_(height) {}

    float left_ = 0;
    float bottom_ = 0;
    float width_ = 0;
    float height_ = 0;
};
