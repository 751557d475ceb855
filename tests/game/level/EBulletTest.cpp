/*
 * Checks enemy bullets one at a time, with no enemy to launch them. Each test creates a bullet
 * through the fixture, which puts it on the battle layer and in the shared enemy_bullet list, then
 * drives it by hand and reads back its position and state. Aimed kinds take their direction from
 * the ship position in Config at the moment initstalk runs, so the test of their flight sets that
 * position before the call.
 */
#include "level/EBullet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EnemyForcesTestSupport.h"
#include "engine/Sprite.h"

namespace {

using engine::Vec2;

// The shortened value leaves small residues in the expected velocities: for kind 83, -100 * cos(3
// * kPi / 6) comes to about -0.0046 instead of 0.
constexpr float kPi = 3.1415f;

// A velocity of length radius, pointing opposite to k steps of 30 degrees. ring(100, 1) is about
// (-86.6, -50), down and left; ring(100, 5) is about (86.6, -50), down and right; ring(100, 10) is
// about (-50, 86.6), up and left.
Vec2 ring(float radius, int k) {
    return {-radius * std::cos(float(k) * kPi / 6), -radius * std::sin(float(k) * kPi / 6)};
}

class EBulletTest : public enemytest::BattleField {
  protected:
    // The bullet is not aimed here: a test that needs an aimed kind to fly has to call initstalk
    // itself.
    EBullet* fire(int kind, int speedArg = -300, float angle = 1.0f, Vec2 at = {240, 400}) {
        EBullet* bullet = EBullet::create(speedArg, "W1.png", kind, angle);
        layer->addChild(bullet, 1000, 900);
        enemy_bullet->addObject(bullet);
        bullet->setPosition(at);
        return bullet;
    }

    // The bullet's velocity over one 1/60 s frame, in units per second.
    static Vec2 velocityOf(EBullet* bullet) {
        const Vec2 before = bullet->position();
        bullet->update(enemytest::kFrame);
        // The update really moves the bullet. Falling at 300 units per second it covers -5 in the
        // frame, and -5 * 60 gives back -300.
        return (bullet->position() - before) * 60;
    }
};

TEST_F(EBulletTest, EachKindMovesWithItsVelocityAndScale) {
    // Not every kind falls at its speedArg: kind 0 does, while kind 71 is given the same -300 and
    // falls at -166. The angle is in radians and shows in kinds such as 111, 150 and 170.
    const struct {
        int kind;
        int speedArg;
        float angle;
        Vec2 velocity;
        float scale;
    } cases[] = {
        {0, -300, 1, {0, -300}, 0.35f},
        {11, -250, 1, {0, -250}, 0.5f},
        {12, -250, 1, {0, -250}, 0.5f},
        {21, -250, 1, {0, -250}, 0.3f},
        {22, -250, 1, {0, -250}, 0.3f},
        {32, -220, 1, {0, -220}, 0.3f},
        {31, -220, 1, {-150, -220}, 0.3f},
        {33, -220, 1, {150, -220}, 0.3f},
        {41, -230, 1, {-100, -230}, 0.3f},
        {42, -230, 1, {100, -230}, 0.3f},
        {61, -300, 1, {0, -300}, 0.25f},
        {62, -300, 1, {0, -300}, 0.25f},
        {71, -300, 1, {-50, -166}, 0.5f},
        {72, -300, 1, {50, -166}, 0.5f},
        {81, -300, 1, {-86.6033f, -49.9987f}, 0.5f},
        {83, -300, 1, {-0.0046f, -100}, 0.5f},
        {85, -300, 1, ring(100, 5), 0.5f},
        {86, -300, 1, ring(100, 1), 0.5f},
        {90, -300, 1, ring(100, 5), 0.5f},
        {91, -300, 1, {-150, -300}, 0.45f},
        {92, -300, 1, {0, -300}, 0.45f},
        {93, -300, 1, {150, -300}, 0.45f},
        {100, -300, 1, {-100, 0}, 0.25f},
        {106, -300, 1, {100, -0.0093f}, 0.25f},
        {110, -300, 1, ring(100, 10), 0.25f},
        {1011, -300, 1, ring(100, 11), 0.25f},
        {111, -300, 0, {200, 0}, 0.35f},
        {111, -300, kPi / 2, {200 * std::cos(kPi / 2), 200}, 0.35f},
        {130, -300, 1, {-150, -280}, 0.25f},
        {131, -300, 1, {150, -280}, 0.25f},
        {140, -300, 1, {-50, -170}, 0.25f},
        {144, -300, 1, {-170, -210}, 0.25f},
        {145, -300, 1, {50, -170}, 0.25f},
        {147, -300, 1, {110, -190}, 0.25f},
        {149, -300, 1, {170, -210}, 0.25f},
        {150, -300, 1, {150 * std::cos(1.0f), 150 * std::sin(1.0f)}, 0.4f},
        {170, -300, 2, {200 * std::cos(2.0f), 200 * std::sin(2.0f)}, 0.4f},
        {181, -300, 1, {-112.584f, -64.998f}, 0.25f},
        {190, -300, 1, ring(130, 10), 0.25f},
        {1911, -300, 1, ring(130, 11), 0.25f},
        {201, -300, 1, {-150 * std::cos(4 * kPi / 12), -150 * std::sin(4 * kPi / 12)}, 0.4f},
        {202, -300, 1, {-38.8285f, -144.887f}, 0.4f},
        {205, -300, 1, {-150 * std::cos(8 * kPi / 12), -150 * std::sin(8 * kPi / 12)}, 0.4f},
        {211, -300, 1, {-100, -300}, 0.45f},
        {212, -300, 1, {100, -300}, 0.45f},
        {213, -300, 1, {0, -300}, 0.45f},
        {214, -300, 1, {0, -300}, 0.45f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        EBullet* bullet = fire(c.kind, c.speedArg, c.angle);
        const Vec2 velocity = velocityOf(bullet);
        // Multiplying a one-frame step by 60 also multiplies the float rounding of the position,
        // so the tolerance is wider than for a plain position.
        EXPECT_NEAR(velocity.x, c.velocity.x, 2e-2);
        EXPECT_NEAR(velocity.y, c.velocity.y, 2e-2);
        EXPECT_FLOAT_EQ(bullet->scale(), c.scale);
        // Normal blending, so the picture's dark rim shows over bright backgrounds.
        EXPECT_EQ(bullet->blendMode(), engine::BlendMode::Normal);
    }
}

TEST_F(EBulletTest, AKindWithoutMotionIsReportedAndFallsStraightDown) {
    EBullet* bullet = fire(999);
    EXPECT_TRUE(logged("EBullet: kind 999 has no motion; it falls straight down"));
    EXPECT_NEAR(velocityOf(bullet).y, -300, 2e-2);
}

TEST_F(EBulletTest, AimedKindsStepAFixedDistancePerFrameWhateverTheFrameTime) {
    for (int kind : {51, 132}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Config::sharedConfig()->shipPosition = {240, 100};
        EBullet* bullet = fire(kind, -200, 1, {240, 700});
        bullet->initstalk();
        // Moving the ship after initstalk shows that the direction is fixed by then: a bullet that
        // aimed again would drift sideways and climb.
        Config::sharedConfig()->shipPosition = {480, 854};
        // The step stays 3.8 units per update even for half a second, in which a speed of 200
        // would have covered 100 units.
        for (float frameTime : {1.0f / 60, 1.0f / 30, 0.5f}) {
            const Vec2 before = bullet->position();
            bullet->update(frameTime);
            EXPECT_NEAR(bullet->position().x - before.x, 0, 1e-4);
            EXPECT_NEAR(bullet->position().y - before.y, -3.8f, 1e-4);
        }
    }
}

TEST_F(EBulletTest, AnAimedKindThatWasNeverAimedStaysPut) {
    // Without initstalk the bullet has no direction, so even an exact comparison of the position
    // holds.
    EBullet* bullet = fire(51);
    bullet->update(enemytest::kFrame);
    EXPECT_EQ(bullet->position(), Vec2(240, 400));
}

TEST_F(EBulletTest, AHitEndsOrdinaryBulletsButNotAimedOnes) {
    const struct {
        int kind;
        bool activeAfterHit;
    } cases[] = {{0, false}, {111, false}, {201, false}, {51, true}, {132, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        EBullet* bullet = fire(c.kind);
        bullet->initstalk();
        bullet->hurt();
        // hurt only records the hit; the next update is what makes an ordinary bullet inactive.
        EXPECT_TRUE(bullet->isActive());
        bullet->update(enemytest::kFrame);
        EXPECT_EQ(bullet->isActive(), c.activeAfterHit);
    }
}

TEST_F(EBulletTest, DestroyLeavesAShortFlashAndTheBulletLeavesField) {
    EBullet* bullet = fire(0, -300, 1, {120, 340});
    bullet->destroy();
    EXPECT_EQ(enemy_bullet->count(), 0u);
    ASSERT_EQ(layer->children().size(), 1u);
    // The reference keeps the flash alive after the layer drops it, so its final state can still
    // be read below.
    engine::RefPtr<engine::Node> flash = layer->children()[0];
    EXPECT_EQ(flash->snapshotFrame(), "hit.png");
    EXPECT_EQ(flash->zOrder(), 9999);
    EXPECT_EQ(flash->blendMode(), engine::BlendMode::Additive);
    EXPECT_EQ(flash->position(), Vec2(120, 340));
    EXPECT_FLOAT_EQ(flash->scale(), 0.75f);
    EXPECT_GE(flash->rotation(), 0);
    EXPECT_LT(flash->rotation(), 360);
    // The flash lasts 18 frames, or 0.3 s: it is still on the layer after 17 and gone after one
    // more, having doubled its scale from 0.75 to 1.5 and faded out.
    frames(17);
    EXPECT_EQ(flash->parent(), layer);
    frames(1);
    EXPECT_EQ(flash->parent(), nullptr);
    EXPECT_FLOAT_EQ(flash->scale(), 1.5f);
    EXPECT_EQ(flash->opacity(), 0);
}

}  // namespace
