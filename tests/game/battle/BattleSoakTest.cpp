// Every level's battle played through to its boss by a simple pilot: no crash, no failed
// assertion, and the clock reaches the boss on every level.
#include <gtest/gtest.h>

#include <cmath>

#include "BattleTestSupport.h"
#include "engine/Touch.h"

namespace {

using battle::BattleTest;

constexpr int kBossTag = 1050;
constexpr int kPromptTag = 600;
constexpr int kAcceptTag = 770;
constexpr int kSecondsToBoss = 107;

// Taps a player needs to clear the story before the fight of a level.
int storyTaps(int level) {
    return level == 0 ? 6 : (level <= 7 ? 4 : 1);
}

class BattleSoak : public BattleTest, public testing::WithParamInterface<int> {
  protected:
    // Drag the ship in a slow figure of eight over the lower half, as a player weaving would.
    void weave(int frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        const engine::Vec2 at{240 + 150 * std::sin(t * 0.9f), 260 + 120 * std::sin(t * 1.8f)};
        engine::TouchDispatcher::instance().touchMoved(7, at);
    }

    // Answer the continue prompt with a stored life and take the new ship in hand again.
    void reviveIfLost() {
        engine::Node* prompt = layer->getChildByTag(kPromptTag);
        if (!prompt)
            return;
        engine::Node* accept = findTagged(prompt, kAcceptTag);
        ASSERT_NE(accept, nullptr);
        engine::TouchDispatcher::instance().touchEnded(7, {240, 260});
        tapNode(accept);
        step();
        if (layer->state().ship)
            engine::TouchDispatcher::instance().touchBegan(7, layer->state().ship->position());
        ++revives;
    }

    int revives = 0;

    bool bossAppeared() const {
        for (engine::Ref* unit : enemy_items->objects()) {
            if (static_cast<engine::Node*>(unit)->tag() == kBossTag)
                return true;
        }
        return false;
    }
};

TEST_P(BattleSoak, PlaysToTheBossWithoutAFault) {
    const int level = GetParam();
    openBattle(level);
    step(2);
    for (int i = 0; i < storyTaps(level); ++i) {
        tap({240, 427});
        step(2);
    }
    ASSERT_NE(layer->state().ship, nullptr) << "the fight did not start";
    // Lives in stock keep the run going through losses; the prompt pauses, so answer it by reviving.
    config().lifeCount = 99;
    engine::TouchDispatcher::instance().touchBegan(7, layer->state().ship->position());
    bool sawBoss = false;
    for (int frame = 0; frame < kSecondsToBoss * 60 && !sawBoss; ++frame) {
        weave(frame);
        step();
        sawBoss = bossAppeared();
        reviveIfLost();
    }
    engine::TouchDispatcher::instance().touchEnded(7, {240, 260});
    EXPECT_TRUE(sawBoss) << "level " << level << " after " << revives << " revives";
    for (const std::string& line : logLines) EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;
}

// Sanitized builds run about twenty times slower: there, one level of each band of six.
#ifdef PELAGOR_SANITIZED_BUILD
constexpr int kLevelStride = 6;
#else
constexpr int kLevelStride = 1;
#endif
INSTANTIATE_TEST_SUITE_P(EveryLevel, BattleSoak, testing::Range(0, 36, kLevelStride));

}  // namespace
