/*
 * Checks the visual effects by starting each one on an empty layer and advancing the engine frame
 * by frame to just before and just after its expected end. The effects are sprites that animate
 * and then remove themselves, so the tests look at the layer's children rather than at the Effect
 * object. Sprites whose final state matters are held by reference, because the layer lets go of
 * them when they finish.
 */
#include "level/Effect.h"

#include <gtest/gtest.h>

#include "EnemyForcesTestSupport.h"
#include "engine/Actions.h"
#include "engine/Animation.h"

namespace {

using engine::Vec2;

class EffectTest : public enemytest::BattleField {
  protected:
    void SetUp() override {
        BattleField::SetUp();
        // Puts the explosion animation in the shared cache under the name "Explosion", where the
        // first test looks it up. The base SetUp() comes first because it prepares the field.
        Effect::sharedExplosion();
    }

    // Copies the children into owning references, so the sprites stay readable after the layer has
    // removed them and its own list is empty.
    std::vector<engine::RefPtr<engine::Node>> heldChildren() const {
        return {layer->children().begin(), layer->children().end()};
    }
};

TEST_F(EffectTest, TheExplosionIsCachedAsThirteenFramesOfFortyMilliseconds) {
    engine::Animation* explosion = engine::AnimationCache::instance().animationByName("Explosion");
    ASSERT_NE(explosion, nullptr);
    ASSERT_EQ(explosion->frames().size(), 13u);
    EXPECT_FLOAT_EQ(explosion->delayPerFrame(), 0.04f);
    EXPECT_EQ(explosion->frames()[0]->name(), "bzz0001.png");
    EXPECT_EQ(explosion->frames()[12]->name(), "bzz0013.png");
    EXPECT_TRUE(logged("bzz0001.png"));
    EXPECT_TRUE(logged("bzz0013.png"));
}

TEST_F(EffectTest, AnExplosionPlaysOnceAndIsRemovedAfterItsFrames) {
    Effect::create()->explode(layer, {50, 60});
    ASSERT_EQ(layer->children().size(), 1u);
    engine::Node* sprite = layer->children()[0];
    EXPECT_EQ(sprite->position(), Vec2(50, 60));
    EXPECT_EQ(sprite->snapshotFrame(), "bzz0001.png");
    // Thirteen frames of 0.04 s last 0.52 s. After 31 steps the last picture still shows; step 32
    // reaches 0.533 s and removes the sprite, so the raw pointer is not used after it.
    frames(31);  // 0.517 s
    EXPECT_EQ(sprite->snapshotFrame(), "bzz0013.png");
    frames(1);
    EXPECT_TRUE(layer->children().empty());
}

TEST_F(EffectTest, ASparkTurnsGrowsFadesAndLeavesNothingBehind) {
    Effect::create()->spark({70, 80}, layer, 1.2f, 0.7f);
    const std::vector<engine::RefPtr<engine::Node>> sprites = heldChildren();
    ASSERT_EQ(sprites.size(), 3u);
    const char* pictures[] = {"explode1.jpg", "explode2.jpg", "explode3.jpg"};
    // The third flash keeps whatever rotation it started with, so that value is recorded here and
    // compared at the end instead of a constant.
    const float startTurn = sprites[2]->rotation();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sprites[i]->snapshotFrame(), pictures[i]);
        EXPECT_EQ(sprites[i]->blendMode(), engine::BlendMode::Additive);
        EXPECT_EQ(sprites[i]->position(), Vec2(70, 80));
        EXPECT_FLOAT_EQ(sprites[i]->scale(), 1.2f);
    }
    // The duration of 0.7 s is 42 frames, so all three flashes are still present after 41. They
    // end at three times the starting scale: 1.2 becomes 3.6.
    frames(41);
    EXPECT_EQ(layer->children().size(), 3u);
    frames(1);
    EXPECT_TRUE(layer->children().empty());
    const float endTurns[] = {-45, 45, startTurn};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(sprites[i]->rotation(), endTurns[i]);
        EXPECT_FLOAT_EQ(sprites[i]->scale(), 3.6f);
        EXPECT_EQ(sprites[i]->opacity(), 0);
    }
}

TEST_F(EffectTest, TheFlareSweepsInAndRunsItsCallbackOnceItIsGone) {
    int calls = 0;
    bool flareGoneAtCall = false;
    // The callback records whether the layer is already empty when it runs, which proves that
    // removal comes before the call. It captures locals by reference, so it has to run before this
    // test returns.
    Effect::create()->flareEffect(layer, engine::CallFunc::create([&] {
                                      ++calls;
                                      flareGoneAtCall = layer->children().empty();
                                  }));
    ASSERT_EQ(layer->children().size(), 1u);
    engine::RefPtr<engine::Node> flare = layer->children()[0];
    EXPECT_EQ(flare->snapshotFrame(), "flare.jpg");
    EXPECT_EQ(flare->zOrder(), 10);
    EXPECT_EQ(flare->position(), Vec2(-30, 854 - 130));
    EXPECT_FLOAT_EQ(flare->scale(), 0.2f);
    EXPECT_FLOAT_EQ(flare->rotation(), -120);
    EXPECT_EQ(flare->opacity(), 0);
    frames(30);
    EXPECT_EQ(flare->position(), Vec2(298, 854 - 130));
    EXPECT_FLOAT_EQ(flare->scale(), 1.0f);
    EXPECT_EQ(flare->opacity(), 255);
    // Counts from the start of the effect: 30 frames have passed, so this stops at frame 131, one
    // short of the 132 frames in 2.2 s.
    frames(131 - 30);
    EXPECT_EQ(calls, 0);
    frames(1);  // 2.2 s
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(flareGoneAtCall);
    // Two more seconds show that the callback does not repeat.
    frames(120);
    EXPECT_EQ(calls, 1);
}

}  // namespace
