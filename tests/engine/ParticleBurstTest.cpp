/*
 * Drives particle bursts through the real main loop at a fixed frame time and checks how many
 * particles appear, how long they live, where they fly and how they are drawn. The fixture writes
 * a picture and starts a scene; each test adds bursts to it, adjusts their settings before the
 * first frame, runs frames, and then reads the counters or the quads caught by a recording
 * renderer. Emission happens while frames run, so settings and seeds have to be in place before
 * that.
 */
#include "engine/ParticleBurst.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>

#include "DrawTestSupport.h"
#include "engine/Layer.h"

namespace {

using drawtest::RecordingRenderer;
using engine::ParticleBurst;

// A fixed step makes the counts predictable: a rate of 10000 per second gives 166 whole particles
// in one frame.
constexpr float kFrame = 1.0f / 60;

class ParticleBurstTest : public drawtest::ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // Has to exist before addBomb loads it through the texture cache.
        writeResource("stars.png", drawtest::pngHeader(32, 32));
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }

    // A burst like the bomb's: one-second particles, launched at once, in the scene's middle.
    ParticleBurst* addBomb(unsigned total, float speed, float speedVariance) {
        ParticleBurst* burst = ParticleBurst::create(total);
        burst->setTexture(engine::TextureCache::instance().addImage("stars.png"));
        // A reference to the burst's own settings, so tests can still change them after the burst
        // is in the scene.
        engine::ParticleSettings& s = burst->settings();
        s.life = 1;
        // Without variance all particles of a burst launched in one frame also die together.
        s.lifeVar = 0;
        s.speed = speed;
        s.speedVar = speedVariance;
        s.emissionRate = 10000;
        // Zero means that emission ends with the first frame; a negative duration never ends.
        s.duration = 0;
        burst->setPosition(240, 427);
        // The scene is running, so the main loop updates the burst from the next frame on.
        scene->addChild(burst, 10);
        return burst;
    }

    static void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop(kFrame);
    }

    // Walks the scene without advancing time. The starting transform is the identity, so the
    // recorded corners are in scene coordinates.
    RecordingRenderer drawScene() const {
        RecordingRenderer renderer;
        scene->visit(renderer, engine::Transform{});
        return renderer;
    }

    // Distance of each drawn particle's centre from the burst's position.
    std::vector<float> distancesFromCentre() const {
        std::vector<float> distances;
        for (const engine::Quad& quad : drawScene().allQuads()) {
            // Corners 0 and 3 lie diagonally opposite, so their midpoint is the centre even when
            // the quad is turned.
            const engine::Vec2 centre = (quad.corners[0].position + quad.corners[3].position) * 0.5f;
            // Must match the position set in addBomb.
            distances.push_back((centre - engine::Vec2(240, 427)).length());
        }
        return distances;
    }

    engine::Scene* scene = nullptr;
};

TEST_F(ParticleBurstTest, ASingleBurstEmitsInItsFirstFrameThenStops) {
    struct Case {
        unsigned total;
        unsigned emitted;  // at most the total, at most a frame's share of 10000 per second
    };
    // The first case is limited by its total of 150, the second by the frame's share, 10000 / 60 =
    // 166.7, cut to 166.
    for (const Case c : {Case{150, 150}, Case{1000, 166}}) {
        ParticleBurst* burst = addBomb(c.total, 100, 30);
        EXPECT_TRUE(burst->isActive());
        runFrames(1);
        EXPECT_EQ(burst->emittedCount(), c.emitted) << c.total;
        EXPECT_EQ(burst->particleCount(), c.emitted);
        // Inactive means that emission is over; the particles themselves are still flying.
        EXPECT_FALSE(burst->isActive());
        runFrames(10);
        EXPECT_EQ(burst->emittedCount(), c.emitted) << "no second burst";
        // Taken out so that the next case starts with an empty scene.
        burst->removeFromParent();
    }
}

TEST_F(ParticleBurstTest, TimedEmissionFollowsItsRateUntilTheDurationEnds) {
    ParticleBurst* timed = addBomb(1000, 100, 0);
    // Longer than the whole test, so no particle dies.
    timed->settings().life = 10;
    timed->settings().emissionRate = 120;
    timed->settings().duration = 0.5f;
    ParticleBurst* endless = addBomb(1000, 100, 0);
    endless->settings().life = 10;
    endless->settings().emissionRate = 120;
    endless->settings().duration = -1;

    runFrames(30);
    // 120 per second for half a second is 60. The margin of 2 allows for fractions of a particle
    // at the frame boundaries.
    EXPECT_NEAR(double(timed->emittedCount()), 60, 2);
    runFrames(60);
    EXPECT_FALSE(timed->isActive());
    EXPECT_NEAR(double(timed->emittedCount()), 60, 2);
    EXPECT_TRUE(endless->isActive());
    // 90 frames are 1.5 seconds, so the endless burst reaches 180, still well below its total of
    // 1000.
    EXPECT_NEAR(double(endless->emittedCount()), 180, 2);
}

TEST_F(ParticleBurstTest, ParticlesDieAfterTheirLifeAndTheBurstMayRemoveItself) {
    // The scene may hold the last other reference, and this burst is still examined after it has
    // removed itself.
    engine::RefPtr<ParticleBurst> removing(addBomb(150, 400, 100));
    removing->setAutoRemoveOnFinish(true);
    engine::RefPtr<ParticleBurst> staying(addBomb(150, 400, 100));

    runFrames(30);
    EXPECT_EQ(removing->parent(), scene);
    EXPECT_EQ(removing->particleCount(), 150u);
    // 65 frames in all, a little more than the one-second life.
    runFrames(35);
    EXPECT_EQ(removing->particleCount(), 0u);
    EXPECT_EQ(removing->parent(), nullptr);
    EXPECT_EQ(staying->particleCount(), 0u);
    EXPECT_EQ(staying->parent(), scene) << "only on request";
    EXPECT_EQ(scene->children().size(), 1u);
}

TEST_F(ParticleBurstTest, ParticlesFlyOutwardAtTheirSpeed) {
    ParticleBurst* burst = addBomb(150, 400, 100);
    // Either acceleration would change the speed in flight and break the plain distance = speed x
    // time below.
    burst->settings().radialAccel = 0;
    burst->settings().tangentialAccel = 0;
    runFrames(30);  // half a second of flight
    const std::vector<float> distances = distancesFromCentre();
    ASSERT_EQ(distances.size(), 150u);
    for (float distance : distances) {
        // Speeds of 400 plus or minus 100 cover 150 to 250 points in half a second, with one point
        // of slack at each end.
        EXPECT_GE(distance, 300 * 0.5f - 1);
        EXPECT_LE(distance, 500 * 0.5f + 1);
    }
}

TEST_F(ParticleBurstTest, DrawsAdditiveQuadsOfItsPicture) {
    ParticleBurst* burst = addBomb(150, 100, 30);
    EXPECT_EQ(burst->snapshotFrame(), "stars.png");
    runFrames(5);
    const RecordingRenderer renderer = drawScene();
    // The particles share one picture and one blend mode, so they must go out as a single batch.
    ASSERT_EQ(renderer.batches.size(), 1u);
    EXPECT_EQ(renderer.batches[0].texture, burst->texture());
    EXPECT_EQ(renderer.batches[0].blend, engine::BlendMode::Additive);
    EXPECT_EQ(renderer.batches[0].quads.size(), burst->particleCount());
}

TEST_F(ParticleBurstTest, TheSameSeedGivesTheSameBurst) {
    const auto runWithSeed = [this](uint32_t seed) {
        ParticleBurst* burst = addBomb(150, 100, 30);
        // Set before the first frame, because that is when the particles draw their random values.
        burst->setSeed(seed);
        runFrames(20);
        std::vector<float> distances = distancesFromCentre();
        // Removed so that the next run measures its own particles alone.
        burst->removeFromParent();
        return distances;
    };
    const std::vector<float> first = runWithSeed(7);
    // Compared exactly, without a tolerance: equal seeds must repeat the burst bit for bit.
    EXPECT_EQ(runWithSeed(7), first);
    EXPECT_NE(runWithSeed(8), first);
}

TEST_F(ParticleBurstTest, LeavesTheGamesRandomSequenceAlone) {
    // seed48 hands back the generator's state; putting it straight back reads it without a draw.
    const auto lrand48State = [] {
        unsigned short probe[3] = {1, 2, 3};
        const unsigned short* previous = seed48(probe);
        // Copied at once, because seed48 returns a pointer to a buffer that the next call
        // overwrites.
        std::array<unsigned short, 3> state{previous[0], previous[1], previous[2]};
        seed48(state.data());
        return state;
    };
    const auto before = lrand48State();
    addBomb(1000, 400, 100);
    // Covers a burst with an explicit seed alongside one without, as either could have reached for
    // the shared generator.
    addBomb(150, 100, 30)->setSeed(3);
    runFrames(30);
    EXPECT_EQ(lrand48State(), before);
}

}  // namespace
