#pragma once
// Random fight scenes for the move planner, the same for a seed on every machine: the ship at
// any place (against the field's edges and corners too), its aim anywhere (on the ship, at a
// move's end, off the field), and threats of any count, size, speed and place, falling, still,
// aimed at the ship or drifting.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "MovePlanner.h"

namespace testsupport {

struct PlannerScene {
    engine::Vec2 at;
    engine::Size ship;
    engine::Vec2 aim;
    std::vector<pilot::Body> threats;
};

class RandomScenes {
  public:
    explicit RandomScenes(uint32_t seed) : random_(seed) {}

    PlannerScene next() {
        PlannerScene scene;
        scene.ship = shipSize();
        scene.at = shipPlace(scene.ship);
        scene.aim = aimFor(scene.at);
        const int count = pick({0, 1, 2, 3, 6, 12, 25, 60, 120});
        for (int i = 0; i < count; ++i) scene.threats.push_back(threatNear(scene.at));
        return scene;
    }

    // Uniform in [low, high), from the generator's bits alone (the standard distributions may
    // differ between libraries).
    float between(float low, float high) {
        return low + (high - low) * float(random_() >> 8) / float(1 << 24);
    }
    // One of the values, each as likely.
    template <typename T>
    T pick(std::initializer_list<T> values) {
        return values.begin()[random_() % values.size()];
    }
    bool chance(float share) { return between(0, 1) < share; }
    // A place snapped to half points, as bodies on a grid meet exactly.
    engine::Vec2 snapped(engine::Vec2 p) { return {std::round(p.x * 2) / 2, std::round(p.y * 2) / 2}; }
    // A ship's picture, at least 30 by 40 points.
    engine::Size shipSize(float widest = 110, float tallest = 130) {
        return whole({between(30, widest), between(40, tallest)});
    }
    // Pictures mostly have whole sizes.
    engine::Size whole(engine::Size size) {
        return chance(0.8f) ? engine::Size{std::round(size.width), std::round(size.height)} : size;
    }

    // A threat of any kind somewhere round the ship.
    pilot::Body threatNear(engine::Vec2 ship) {
        engine::Size size;
        switch (pick({0, 0, 0, 1, 2})) {
            case 1:  // an enemy's body
                size = {between(30, 160), between(30, 160)};
                break;
            case 2:  // a beam or a wall
                size = chance(0.5f) ? engine::Size{between(2, 12), between(200, 900)}
                                    : engine::Size{between(200, 600), between(2, 12)};
                break;
            default:
                size = bulletSize();
        }
        size = whole(size);
        const float reach = pick({40.0f, 120.0f, 260.0f, 500.0f});
        return bodyNear(ship, size, reach);
    }
    // A bullet no further than `reach` from the ship along either axis.
    pilot::Body bulletNear(engine::Vec2 ship, float reach) {
        return bodyNear(ship, whole(bulletSize()), reach);
    }

  private:
    engine::Size bulletSize() { return {between(3, 26), between(3, 26)}; }

    engine::Vec2 shipPlace(engine::Size ship) {
        const float left = ship.width, right = pilot::kFieldWidth - ship.width;
        const float bottom = 0.75f * ship.height, top = pilot::kFieldHeight - ship.height;
        switch (pick({0, 0, 0, 1, 2, 3})) {
            case 1:  // against a side, the top or the bottom
                return chance(0.5f) ? engine::Vec2{pick({left, right}), between(bottom, top)}
                                    : engine::Vec2{between(left, right), pick({bottom, top})};
            case 2:  // in a corner
                return {pick({left, right}), pick({bottom, top})};
            case 3:  // a little past the edges, as the first frame of a fight may have it
                return {between(left - 20, right + 20), between(bottom - 20, top + 20)};
            default:
                return snapped({between(left, right), between(bottom, top)});
        }
    }

    engine::Vec2 aimFor(engine::Vec2 at) {
        switch (pick({0, 0, 1, 2, 3, 4})) {
            case 1:
                return at;
            case 2:  // where a move ends: 12 directions, 4 to 12 points a frame, 18 frames
            {
                const float angle = 6.2831853f * float(random_() % 12) / 12,
                            speed = pick({4.0f, 8.0f, 12.0f});
                return at + engine::Vec2{std::cos(angle), std::sin(angle)} * (speed * 18);
            }
            case 3:
                return {between(-300, pilot::kFieldWidth + 300), between(-300, pilot::kFieldHeight + 300)};
            case 4:  // the cruise height under an enemy
                return {between(0, pilot::kFieldWidth), 130};
            default:
                return snapped({between(0, pilot::kFieldWidth), between(0, pilot::kFieldHeight)});
        }
    }

    pilot::Body bodyNear(engine::Vec2 ship, engine::Size size, float reach) {
        engine::Vec2 centre = ship + engine::Vec2{between(-reach, reach), between(-reach, reach)};
        if (chance(0.3f))
            centre = snapped(centre);
        engine::Vec2 velocity;
        const float speed = pick({0.0f, 1.5f, 3.0f, 6.0f, 10.0f, 16.0f}) * between(0.5f, 1.5f);
        switch (pick({0, 1, 2, 3, 4})) {
            case 0:  // falling
                velocity = {between(-1, 1), -speed};
                break;
            case 1:  // aimed at the ship
            {
                const engine::Vec2 towards = ship - centre;
                const float length = towards.length();
                velocity = length > 0 ? towards * (speed / length) : engine::Vec2{};
                break;
            }
            case 2:  // first seen: taken to fall at the default speed
                velocity = {0, -3};
                break;
            case 3:
                velocity = {};
                break;
            default: {
                const float angle = between(0, 6.2831853f);
                velocity = engine::Vec2{std::cos(angle), std::sin(angle)} * speed;
            }
        }
        const engine::Vec2 origin = centre - engine::Vec2{size.width / 2, size.height / 2};
        return {nullptr, {origin.x, origin.y, size.width, size.height}, velocity};
    }

    std::mt19937 random_;
};

}  // namespace testsupport
