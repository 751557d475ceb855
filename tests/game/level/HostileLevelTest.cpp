// Level files no designer would write, played for a whole battle: the bounds hold, each is
// reported once, and the field never fills with more than the game can carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BattleTestSupport.h"
#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "level/LevelManager.h"

namespace {

using battle::BattleTest;

constexpr int kSecondsToBoss = 107;
// Sanitized builds run about twenty times slower: there, long enough for the field to fill.
#ifdef PELAGOR_SANITIZED_BUILD
constexpr int kSecondsPlayed = 20;
#else
constexpr int kSecondsPlayed = kSecondsToBoss;
#endif

// A record with every spawning slot set to kind 7, which descends and then hovers for good.
std::string hoverRecord(int showtime) {
    std::string record = "<Data showtime=\"" + std::to_string(showtime) + "\"";
    for (int slot = 0; slot < 12; ++slot) record += " types" + std::to_string(slot) + "=\"7\"";
    return record + "/>\n";
}

std::string levelOf(int records, int seconds) {
    std::string xml = "<?xml version=\"1.0\"?>\n<Level>\n";
    for (int i = 0; i < records; ++i) xml += hoverRecord(1 + i % seconds);
    return xml + "</Level>\n";
}

class HostileLevelTest : public BattleTest {
  protected:
    // The shipped assets, but the first level's file replaced by xml.
    void installFirstLevel(const std::string& xml) {
        namespace fs = std::filesystem;
        const fs::path shipped = engine::FileUtils::instance().resourceRoot();
        for (const auto& entry : fs::directory_iterator(shipped)) {
            if (entry.path().filename() != "XML")
                fs::create_symlink(entry.path(), fs::path(resources.path()) / entry.path().filename());
        }
        fs::create_directories(resources.file("XML"));
        testsupport::writeFile(resources.file("XML/001.xml"), xml);
        engine::FileUtils::instance().setResourceRoot(resources.path());
    }

    // Play the first level (to its boss, where time allows) with a ship that cannot be hurt;
    // returns the seconds taken.
    double playToTheBoss(int seconds = kSecondsPlayed) {
        openBattle(0);
        for (int i = 0; i < 6; ++i) {
            tap({240, 427});
            step(2);
        }
        EXPECT_NE(layer->state().ship, nullptr) << "the fight did not start";
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < seconds * 60 && layer->state().ship; ++frame) {
            layer->state().ship->shielded = true;
            step();
            peakOnField = std::max(peakOnField, countTagged(1000));
            peakListed = std::max(peakListed, enemy_items->count());
            peakEnemyShots = std::max(peakEnemyShots, enemy_bullet->count());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    int linesWith(const std::string& fragment) const {
        int count = 0;
        for (const std::string& line : logLines) count += line.find(fragment) != std::string::npos;
        return count;
    }

    testsupport::TempDir resources;
    int peakOnField = 0;
    size_t peakListed = 0;
    size_t peakEnemyShots = 0;
};

TEST_F(HostileLevelTest, AThousandFullRecordsInThreeSecondsAreCutAndTheFieldStaysBounded) {
    installFirstLevel(levelOf(1000, 3));
    const double seconds = playToTheBoss();
    EXPECT_EQ(linesWith("XML/001.xml asks for more than 48 enemies in one second"), 1);
    EXPECT_EQ(linesWith("enemies are on the field, the most at once"), 1);
    EXPECT_LE(peakOnField, LevelManager::kMaxLiveEnemies);
    // Whatever left the field left its list too, so the lists hold only what is on it.
    EXPECT_LE(peakListed, size_t(LevelManager::kMaxLiveEnemies) + 1);
#ifndef PELAGOR_SANITIZED_BUILD
    // A shipped level's battle runs in about a second here; the unbounded file took minutes.
    EXPECT_LT(seconds, 20.0);
#endif
    std::printf(
        "1000 records in three seconds: %.1f s for %d s of battle, at most %d enemies and %zu enemy shots\n",
        seconds, kSecondsPlayed, peakOnField, peakEnemyShots);
}

TEST_F(HostileLevelTest, RecordsPastTheLimitAreLeftOutWithOneLine) {
    installFirstLevel(levelOf(5000, 26));
    playToTheBoss(10);
    EXPECT_EQ(linesWith("XML/001.xml has more than 1000 records; only the first 1000 are read"), 1);
    EXPECT_LE(peakOnField, LevelManager::kMaxLiveEnemies);
}

}  // namespace
