// The persona table's figures reach the planner as a look-ahead and a top speed, and a pilot
// that looks less far ahead does not see a hit that comes later.
#include <gtest/gtest.h>

#include "MovePlanner.h"
#include "Persona.h"

namespace {

using pilot::MovePlanner;

TEST(Persona, ReactionAndFingerSpeedBecomeThePlannersLimits) {
    struct Case {
        const char* name;
        int reactionFrames, lookAhead;
        float maxStep;
    };
    const Case cases[] = {
        {"careful", 0, MovePlanner::kLookAhead, 12},
        {"novice", 18, 18, 10},
        {"casual", 13, 13, 15},
        {"skilled", 10, 10, 1400.0f / 60},
    };
    for (const Case& c : cases) {
        pilot::Style style;
        ASSERT_TRUE(pilot::parseStyle(c.name, style)) << c.name;
        EXPECT_STREQ(pilot::styleName(style), c.name);
        const pilot::Persona& persona = pilot::personaOf(style);
        EXPECT_EQ(pilot::reactionFrames(persona), c.reactionFrames) << c.name;
        const MovePlanner::Limits limits = pilot::plannerLimits(persona);
        EXPECT_EQ(limits.lookAhead, c.lookAhead) << c.name;
        EXPECT_FLOAT_EQ(limits.maxStep, c.maxStep) << c.name;
    }
    pilot::Style style;
    EXPECT_FALSE(pilot::parseStyle("expert", style));
}

TEST(Persona, AShortLookAheadMissesALateHit) {
    // A fast bullet falling straight onto the ship's core about 16 frames away, too far for the
    // planner's wish to keep a gap from fire.
    const engine::Size ship{60, 60};
    const engine::Vec2 at{240, 200};
    const std::vector<pilot::Body> threats{{nullptr, {236, 200 + 16 * 12.0f - 20, 8, 8}, {0, -12}}};
    for (int lookAhead : {10, 18}) {
        MovePlanner planner(MovePlanner::Limits{lookAhead, 12});
        EXPECT_EQ(planner.lookAhead(), lookAhead);
        const MovePlanner::Choice choice = planner.choose(at, ship, at, threats);
        if (lookAhead < 16) {
            EXPECT_EQ(choice.velocity.x, 0) << "nothing seen, nothing to dodge";
            EXPECT_EQ(choice.velocity.y, 0);
        } else {
            EXPECT_TRUE(choice.velocity.x != 0 || choice.velocity.y != 0) << "the hit is seen and dodged";
        }
    }
}

}  // namespace
