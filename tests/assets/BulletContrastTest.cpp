// Enemy bullets read at a glance: against every level background and every enemy hull their
// bright core and dark rim keep WCAG contrast of at least 3:1, they are big enough on screen,
// and the backgrounds' stars stay dimmer than any bullet's core.
#include <gtest/gtest.h>

#if __has_include("ContrastTable.h")
#include "AssetScan.h"
#include "ContrastTable.h"

namespace {

constexpr double kMinContrast = 3.0;
// The smallest scale the game draws an enemy bullet at, and the body it must keep there.
constexpr double kSmallestBulletScale = 0.25;
constexpr double kMinBodyPoints = 8.0;

class BulletContrastTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        loaded = contrast::loadInputs(assetscan::kResourceDir, inputs, error);
        loadError = error;
    }
    void SetUp() override { ASSERT_TRUE(loaded) << loadError; }

    static inline contrast::Inputs inputs;
    static inline bool loaded = false;
    static inline std::string loadError;
};

TEST_F(BulletContrastTest, EveryBulletStandsOutOnEveryBackgroundAndHull) {
    std::vector<std::string> weak;
    for (const contrast::Pair& p : contrast::contrastTable(inputs)) {
        if (p.score() < kMinContrast)
            weak.push_back(p.bullet + " on " + p.backdrop + ": core " + std::to_string(p.coreContrast) +
                           ", rim " + std::to_string(p.rimContrast));
    }
    EXPECT_TRUE(weak.empty()) << ::testing::PrintToString(weak);
    EXPECT_EQ(contrast::contrastTable(inputs).size(), inputs.bullets.size() * inputs.backdrops.size());
}

TEST_F(BulletContrastTest, BulletsKeepTheirSizeAndOutshineTheStars) {
    double dimmestCore = 1;
    for (const auto& [name, picture] : inputs.bullets) {
        const contrast::BulletTone tone = contrast::bulletTone(picture);
        EXPECT_GE(tone.opaqueWidth * kSmallestBulletScale, kMinBodyPoints) << name;
        dimmestCore = std::min(dimmestCore, tone.core);
    }
    for (const auto& [name, picture] : inputs.backdrops) {
        if (name.rfind("levelBg", 0) == 0) {
            EXPECT_LT(contrast::backdropTone(picture).brightest, dimmestCore) << name;
        }
    }
}

}  // namespace
#endif
