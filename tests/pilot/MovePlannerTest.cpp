// The careful pilot's choice of move on a few fixed scenes whose best move is plain from the
// rules: heading for the aim, backing away from falling fire, no way out, and a tie.
#include <gtest/gtest.h>

#include <vector>

#include "LanePlanner.h"
#include "MovePlanner.h"
#include "RandomScenes.h"

namespace {

using pilot::Body;
using pilot::MovePlanner;

constexpr engine::Size kShip{60, 80};

struct Scene {
    const char* name;
    engine::Vec2 at;
    engine::Vec2 aim;
    std::vector<Body> threats;
    engine::Vec2 velocity;
    int firstHit;
};

TEST(MovePlanner, ChoosesThePlainlyBestMove) {
    constexpr int kNoHit = MovePlanner::kLookAhead + 1;
    const Scene scenes[] = {
        // 18 frames at full speed to the right end exactly on the aim.
        {"heads for the aim", {200, 300}, {416, 300}, {}, {12, 0}, kNoHit},
        // A bullet falls onto the ship's core: backing off slowly keeps it nearest the aim
        // without a hit (a sidestep costs twice as much, since x weighs 0.6 and y 0.3).
        {"backs away from falling fire",
         {240, 300},
         {240, 300},
         {{nullptr, {235, 400, 10, 10}, {0, -6}}},
         {0, -4},
         kNoHit},
        // A body over the whole field touches every move from the first step: all risks are
        // equal, so the aim decides, and the hit comes at once.
        {"no way out", {240, 300}, {240, 300}, {{nullptr, {-1000, -1000, 3000, 3000}, {0, 0}}}, {0, 0}, 2},
        // At the top of the field every upward move ends where standing still does: the first
        // of the equal moves wins.
        {"a tie goes to the first move", {200, 774}, {200, 990}, {}, {0, 0}, kNoHit},
    };
    MovePlanner planner;
    for (const Scene& scene : scenes) {
        const MovePlanner::Choice choice = planner.choose(scene.at, kShip, scene.aim, scene.threats);
        EXPECT_NEAR(choice.velocity.x, scene.velocity.x, 1e-4) << scene.name;
        EXPECT_NEAR(choice.velocity.y, scene.velocity.y, 1e-4) << scene.name;
        EXPECT_EQ(choice.firstHit, scene.firstHit) << scene.name;
    }
}

// The plain planner must choose as the one written in vector lanes did, scene by scene, with
// each planner kept from scene to scene as from frame to frame.
TEST(MovePlanner, ChoosesAsTheLanePlannerOnRandomScenes) {
    testsupport::RandomScenes scenes(20261223);
    MovePlanner plain;
    pilot::LanePlanner lanes;
    for (int n = 0; n < 5000; ++n) {
        const testsupport::PlannerScene scene = scenes.next();
        const MovePlanner::Choice mine = plain.choose(scene.at, scene.ship, scene.aim, scene.threats);
        const pilot::LanePlanner::Choice theirs =
            lanes.choose(scene.at, scene.ship, scene.aim, scene.threats);
        ASSERT_EQ(mine.velocity, theirs.velocity)
            << "scene " << n << " with " << scene.threats.size() << " threats";
        ASSERT_EQ(mine.firstHit, theirs.firstHit) << "scene " << n;
    }
}

}  // namespace
