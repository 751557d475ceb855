// The one-action hit flash must leave exactly the numbers the composed actions left: same
// scale and opacity floats on every frame, and off its layer on the same frame.
#include "units/HitFlash.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

using namespace engine;

// The factor multiplies the starting scale: 1.3 with factor 2.0 heads for 2.6.
struct FlashCase {
    const char* name;
    float scaleSeconds;
    float factor;
    float fadeSeconds;
    float startScale;
    uint8_t startOpacity;
    std::vector<float> frameTimes;  // repeated until both flashes are gone
};

// The cases put the end of the fade before, at and after the end of the scaling. The bullet flash
// fades in 0.2 s of a 0.5 s scaling, so it leaves the layer partway through its growth or
// shrinking.
const FlashCase kFlashCases[] = {
    {"BulletFlashAtSixtyFrames", 0.5f, 0.7f, 0.2f, 1.0f, 255, {1.0f / 60}},
    {"BulletFlashAtUnevenFrames", 0.5f, 0.7f, 0.2f, 1.0f, 255, {0.013f, 1.0f / 60, 0.021f, 0.0049f}},
    {"OneLongFrame", 0.5f, 0.7f, 0.2f, 1.0f, 255, {0.25f}},
    {"ScaleEndsBeforeFade", 0.1f, 2.0f, 0.3f, 1.3f, 200, {1.0f / 60}},
    {"EqualLengths", 0.3f, 2.0f, 0.3f, 0.8f, 180, {1.0f / 30}},
    {"NoFade", 0.2f, 3.0f, 0.0f, 1.0f, 255, {1.0f / 60}},
};

class HitFlashTest : public testsupport::RunningSceneTest, public ::testing::WithParamInterface<FlashCase> {
  protected:
    Sprite* addFlash(const FlashCase& c) {
        Sprite* flash = Sprite::create();
        flash->setScale(c.startScale);
        flash->setOpacity(c.startOpacity);
        // Removal drops the parent's reference, and the test still reads scale and opacity
        // afterwards. TearDown() gives this reference back.
        flash->retain();  // watched after its removal
        scene()->addChild(flash);
        kept_.push_back(flash);
        return flash;
    }
    void TearDown() override {
        for (Sprite* flash : kept_) flash->release();
        RunningSceneTest::TearDown();
    }

  private:
    std::vector<Sprite*> kept_;
};

TEST_P(HitFlashTest, MatchesTheComposedActionsFrameByFrame) {
    const FlashCase& c = GetParam();
    Sprite* composed = addFlash(c);
    // Scaling and fading run side by side, but removal waits only for the fade, so the fade length
    // alone sets the last frame.
    composed->runAction(
        Spawn::create({ScaleBy::create(c.scaleSeconds, c.factor),
                       Sequence::create({FadeOut::create(c.fadeSeconds),
                                         CallFuncN::create([](Node* node) { node->removeFromParent(); })})}));
    // Added before any frame runs, so both sprites get the same ticks.
    Sprite* single = addFlash(c);
    single->runAction(HitFlash::create(c.scaleSeconds, c.factor, c.fadeSeconds));

    int frames = 0;
    // The parent is tested before the tick, so the frame that removes the sprite is compared too.
    // The cap ends the loop if removal never comes.
    for (; composed->parent() && frames < 1000; ++frames) {
        Director::instance().mainLoop(c.frameTimes[size_t(frames) % c.frameTimes.size()]);
        SCOPED_TRACE(frames);
        // Exact equality on purpose: a rounding difference in the last bit counts as a failure.
        ASSERT_EQ(single->scaleX(), composed->scaleX());
        ASSERT_EQ(single->scaleY(), composed->scaleY());
        ASSERT_EQ(single->opacity(), composed->opacity());
        ASSERT_EQ(single->parent() == nullptr, composed->parent() == nullptr);
    }
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 1000);
    EXPECT_EQ(single->opacity(), 0);
    EXPECT_EQ(single->numberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitFlashTest, ::testing::ValuesIn(kFlashCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
