// The careful pilot's choice of move: on a few fixed scenes whose best move is plain from the
// rules (heading for the aim, backing away from falling fire, no way out, and a tie), and on
// random scenes, where it must head for the aim, hold still against the field's edges, dodge
// when a move is free and keep nothing from one frame to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MovePlanner.h"
#include "RandomScenes.h"

namespace {

using pilot::Body;
using pilot::MovePlanner;
using testsupport::PlannerScene;
using testsupport::RandomScenes;

constexpr engine::Size kShip{60, 80};
constexpr int kNoHit = MovePlanner::kLookAhead + 1;

// The moves the planner weighs, as its header gives them: standing still, then 12 directions
// at each speed.
std::vector<engine::Vec2> candidateMoves() {
    std::vector<engine::Vec2> moves{{0, 0}};
    for (float speed : {4.0f, 8.0f, 12.0f}) {
        for (int i = 0; i < 12; ++i) {
            const float angle = 6.2831853f * float(i) / 12;
            moves.push_back({speed * std::cos(angle), speed * std::sin(angle)});
        }
    }
    return moves;
}

MovePlanner::Choice choose(MovePlanner& planner, const PlannerScene& scene) {
    return planner.choose(scene.at, scene.ship, scene.aim, scene.threats);
}

// Holding this velocity, the ship's whole box (round the part that fire can hit) touches no
// threat at any look-ahead step, for a ship the field's edges do not stop.
bool keepsClear(const PlannerScene& scene, engine::Vec2 velocity) {
    for (int frames = MovePlanner::kLookStride; frames <= MovePlanner::kLookAhead;
         frames += MovePlanner::kLookStride) {
        const engine::Vec2 at = scene.at + velocity * float(frames);
        const engine::Rect ship{at.x - scene.ship.width / 2, at.y - scene.ship.height / 2, scene.ship.width,
                                scene.ship.height};
        for (const Body& threat : scene.threats) {
            engine::Rect box = threat.box;
            box.origin = box.origin + threat.velocity * float(frames);
            if (ship.intersectsRect(box))
                return false;
        }
    }
    return true;
}

struct Scene {
    const char* name;
    engine::Vec2 at;
    engine::Vec2 aim;
    std::vector<Body> threats;
    engine::Vec2 velocity;
    int firstHit;
};

TEST(MovePlanner, ChoosesThePlainlyBestMove) {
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
        // A bullet falls past the ship's side, missing it, but standing still leaves too small
        // a gap to where it is six frames on (beside the ship): creeping up (or down, a later
        // move) opens it for less than a sidestep.
        {"keeps a gap from fire that misses",
         {240, 300},
         {240, 300},
         {{nullptr, {275, 355, 10, 10}, {0, -10}}},
         {0, 4},
         kNoHit},
        // A body over the whole field touches every move from the first step: all risks are
        // equal, so the aim decides, and the hit comes at once.
        {"no way out", {240, 300}, {240, 300}, {{nullptr, {-1000, -1000, 3000, 3000}, {0, 0}}}, {0, 0}, 2},
        // A wall as wide as the field falls onto every move's core at once: its bottom is above
        // the highest core's top on the 4th frame (400 against 353) and below the lowest one's
        // on the 6th (200 against 233); the second wall on the 16th (800 against 497) and the
        // 18th (-200 against 89).
        {"the hit comes when the fire does",
         {240, 300},
         {240, 300},
         {{nullptr, {-1000, 800, 3000, 3000}, {0, -100}}},
         {0, 0},
         6},
        {"the last step counts",
         {240, 300},
         {240, 300},
         {{nullptr, {-1000, 8800, 3000, 3000}, {0, -500}}},
         {0, 0},
         18},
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

// With no fire about, a move that ends on the aim is taken, wherever the ship is and whichever
// move it is (standing still when the aim is the ship's own place).
TEST(MovePlanner, TakesTheMoveThatEndsOnTheAim) {
    RandomScenes scenes(11);
    const std::vector<engine::Vec2> moves = candidateMoves();
    for (int n = 0; n < 2000; ++n) {
        PlannerScene scene;
        scene.ship = scenes.shipSize();
        const engine::Vec2 move = moves[size_t(scenes.between(0, float(moves.size())))];
        // Both the ship and the move's end well inside the field, where nothing stops the ship.
        const float left = scene.ship.width + 1, right = pilot::kFieldWidth - scene.ship.width - 1;
        const float bottom = scene.ship.height + 1, top = pilot::kFieldHeight - scene.ship.height - 1;
        do {
            scene.aim = {scenes.between(left, right), scenes.between(bottom, top)};
            scene.at = scene.aim - move * float(MovePlanner::kLookAhead);
        } while (scene.at.x < left || scene.at.x > right || scene.at.y < bottom || scene.at.y > top);
        scene.aim = scene.at + move * float(MovePlanner::kLookAhead);
        MovePlanner planner;
        const MovePlanner::Choice choice = choose(planner, scene);
        EXPECT_NEAR(choice.velocity.x, move.x, 1e-4) << "scene " << n;
        EXPECT_NEAR(choice.velocity.y, move.y, 1e-4) << "scene " << n;
        EXPECT_EQ(choice.firstHit, kNoHit) << "scene " << n;
    }
}

// Against a side, the top, the bottom or in a corner (or a little past it), with the aim
// straight beyond: pushing on gains nothing, so the ship holds still.
TEST(MovePlanner, HoldsStillAgainstTheFieldsEdges) {
    struct Edge {
        const char* name;
        int outX, outY;  // the way out of the field
    };
    const Edge edges[] = {{"left", -1, 0},     {"right", 1, 0},         {"bottom", 0, -1},
                          {"top", 0, 1},       {"bottom left", -1, -1}, {"bottom right", 1, -1},
                          {"top left", -1, 1}, {"top right", 1, 1}};
    RandomScenes scenes(12);
    MovePlanner planner;
    for (const Edge& edge : edges) {
        for (int n = 0; n < 300; ++n) {
            PlannerScene scene;
            scene.ship = scenes.shipSize();
            // The ship's centre stays a ship's width from the sides, its height from the top and
            // three quarters of it from the bottom.
            auto along = [&scenes](int out, float low, float high) {
                const float past = scenes.chance(0.5f) ? 0 : scenes.between(0, 20);
                return out < 0 ? low - past : out > 0 ? high + past : scenes.between(low, high);
            };
            scene.at = {along(edge.outX, scene.ship.width, pilot::kFieldWidth - scene.ship.width),
                        along(edge.outY, 0.75f * scene.ship.height, pilot::kFieldHeight - scene.ship.height)};
            const float beyond = scenes.between(1, 400);
            scene.aim = scene.at + engine::Vec2{float(edge.outX), float(edge.outY)} * beyond;
            const MovePlanner::Choice choice = choose(planner, scene);
            EXPECT_EQ(choice.velocity, engine::Vec2(0, 0)) << edge.name << ", scene " << n;
            EXPECT_EQ(choice.firstHit, kNoHit) << edge.name << ", scene " << n;
        }
    }
}

// A hit within a few frames outweighs any slow move's distance from the aim and the fire near
// its end. So with the aim at the ship and a few bullets about, when the ship could stand or
// creep clear of them all, it takes no hit that soon (the fewer the bullets, the longer).
TEST(MovePlanner, TakesNoEarlyHitWhenASlowMoveIsFree) {
    struct Case {
        int bullets;
        int noHitWithin;  // frames
    };
    const Case cases[] = {{1, 8}, {3, 4}};
    std::vector<engine::Vec2> slowMoves = candidateMoves();
    slowMoves.resize(13);
    RandomScenes scenes(13);
    MovePlanner planner;
    for (const Case& c : cases) {
        for (int n = 0; n < 4000; ++n) {
            PlannerScene scene;
            scene.ship = scenes.shipSize(70, 100);
            // Room for a slow move the whole look-ahead, so the field's edges stop none.
            const float room = 4 * MovePlanner::kLookAhead + 1;
            scene.at = {
                scenes.between(scene.ship.width + room, pilot::kFieldWidth - scene.ship.width - room),
                scenes.between(scene.ship.height + room, pilot::kFieldHeight - scene.ship.height - room)};
            scene.aim = scene.at;
            for (int i = 0; i < c.bullets; ++i) scene.threats.push_back(scenes.bulletNear(scene.at, 80));
            bool slowMoveFree = false;
            for (engine::Vec2 move : slowMoves) slowMoveFree = slowMoveFree || keepsClear(scene, move);
            if (!slowMoveFree)
                continue;
            EXPECT_GT(choose(planner, scene).firstHit, c.noHitWithin) << c.bullets << " bullets, scene " << n;
        }
    }
}

// Fire hurts only the ship's cockpit: the shared hit square above its centre, with 5 points to
// spare. A fast bullet crosses one of the core's edges at the first
// look-ahead step, touching it or a point clear of it, while the ship sits in the bottom left
// corner with its aim beyond: a touch must be dodged, a miss changes nothing.
TEST(MovePlanner, DodgesFireThatTouchesTheCoreOnly) {
    struct Crossing {
        const char* edge;
        int acrossX, acrossY;  // the way out of the core through this edge
    };
    const Crossing crossings[] = {{"left", -1, 0}, {"right", 1, 0}, {"bottom", 0, -1}, {"top", 0, 1}};
    RandomScenes scenes(15);
    MovePlanner planner;
    for (const Crossing& crossing : crossings) {
        for (const bool touching : {true, false}) {
            for (int n = 0; n < 50; ++n) {
                PlannerScene scene;
                scene.ship = scenes.shipSize(90);
                scene.at = {scene.ship.width, 0.75f * scene.ship.height};
                scene.aim = scene.at - engine::Vec2{200, 200};
                const engine::Vec2 centre{scene.at.x, scene.at.y + game_shape::kShipHitAbove};
                const engine::Vec2 half{game_shape::kShipHitSide / 2 + 5, game_shape::kShipHitSide / 2 + 5};
                // A point's box across the edge, or its nearest side half a point outside.
                const float out = touching ? 0 : 1;
                const engine::Vec2 at = centre + engine::Vec2{float(crossing.acrossX) * (half.x + out),
                                                              float(crossing.acrossY) * (half.y + out)};
                // Two frames from here to there, then far off the field.
                const engine::Vec2 velocity{-60, -60};
                const engine::Vec2 start = at - velocity * float(MovePlanner::kLookStride);
                scene.threats.push_back({nullptr, {start.x - 0.5f, start.y - 0.5f, 1, 1}, velocity});
                const MovePlanner::Choice choice = choose(planner, scene);
                EXPECT_EQ(choice.firstHit, kNoHit) << crossing.edge << ", scene " << n;
                EXPECT_EQ(choice.velocity == engine::Vec2(0, 0), !touching)
                    << crossing.edge << (touching ? " touched" : " missed") << ", scene " << n;
            }
        }
    }
}

// The planner keeps its lists from frame to frame: what it saw before must not change a choice.
TEST(MovePlanner, ChoosesAsAFreshPlannerWould) {
    RandomScenes scenes(14);
    MovePlanner reused;
    for (int n = 0; n < 3000; ++n) {
        const PlannerScene scene = scenes.next();
        MovePlanner fresh;
        const MovePlanner::Choice again = choose(reused, scene), first = choose(fresh, scene);
        ASSERT_EQ(again.velocity, first.velocity)
            << "scene " << n << " with " << scene.threats.size() << " threats";
        ASSERT_EQ(again.firstHit, first.firstHit) << "scene " << n;
    }
}

}  // namespace
