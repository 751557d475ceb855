// Battle frames headless, as a player plays them.
//
// BM_LivingFight: the autopilot flies a level from its story to its boss's end with the beam at
// weapon level 3, the top ship model and every escort bought (the best one flying). Every
// iteration is the same battle: the random sequence restarts as a fresh process has it. Reports
// the median and 99th percentile of the fight's frame cost; the run fails (exit status 1) if
// the ship is lost, the scene pauses, the boss survives, or two iterations differ.
//
// BM_StressBullets: a parked, unhurtable ship under N slow enemy bullets and 200 enemies that
// hold their fire: the cost of a frame as the bullet count grows, with its fitted growth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "PilotInput.h"
#include "app/Config.h"
#include "battle/GameLayer.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Touch.h"
#include "level/EBullet.h"
#include "level/Enemy.h"
#include "units/Ship.h"
#include "units/UnitSprite.h"

namespace {

using Phase = GameLayer::Phase;

constexpr float kFrame = 1.0f / 60;
constexpr int kBeam = 3;
constexpr int kTopWeaponLevel = 3;
constexpr int kFightFrameCap = 150 * 60;  // the boss enters at 106 s
constexpr int kStoryFrameCap = 30 * 60;

bool runFailed = false;

void fail(benchmark::State& state, const std::string& why) {
    runFailed = true;
    state.SkipWithError(why.c_str());
}

// Engine, shared state and random sequence as a new process starts them.
void freshProcess() {
    engine::Director::instance().resetForTests();
    engine::AudioEngine::instance().resetForTests();
    Config::resetForTests();
    unsigned short defaultState[3] = {0x330E, 0xABCD, 0x1234};
    seed48(defaultState);
}

void setUpOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    engine::setLogToStderr(false);
    engine::FileUtils::instance().setResourceRoot(PELAGOR_SOURCE_DIR "/Resources");
    engine::KeyValueStore::instance().setFilePath(
        (std::filesystem::temp_directory_path() / ("pelagor-bench-" + std::to_string(getpid()) + ".store"))
            .string());
}

// The save a long campaign ends with: the top model and every escort, the best one flying.
void equipForTheLastLevels(Config& c) {
    for (auto field : kHasBuyPlane) c.*field = true;
    for (auto field : kIsSelectPlane) c.*field = false;
    c.*kIsSelectPlane.back() = true;
    for (auto field : kHasBuyHuhang) c.*field = true;
    for (auto field : kIsSelectHuhang) c.*field = false;
    c.*kIsSelectHuhang.back() = true;
}

GameLayer* openBattle(int levelIndex) {
    Config::sharedConfig()->currentLevel = levelIndex;
    engine::Scene* scene = engine::Scene::create();
    GameLayer* layer = GameLayer::create();
    scene->addChild(layer);
    engine::Director::instance().runWithScene(scene);
    return layer;
}

struct Fight {
    std::vector<double> frameMicros;  // the fight's frames, from the first ship to the boss's end
    std::string fault;                // empty when the ship lived and the boss fell
    long score = 0;
    size_t peakEnemyBullets = 0;
};

// One battle of the level flown by the autopilot; only the game's frames are timed.
Fight flyLevel(int levelIndex) {
    freshProcess();
    Config& c = *Config::sharedConfig();
    equipForTheLastLevels(c);
    GameLayer* layer = openBattle(levelIndex);
    pilot::Autopilot autopilot(pilot::Style::Careful, feedPilotInput);
    engine::Director& director = engine::Director::instance();
    Fight fight;
    fight.frameMicros.reserve(kFightFrameCap);
    long frame = 0;
    for (; frame < kStoryFrameCap && !layer->state().ship; ++frame) {
        autopilot.beforeFrame(frame);
        director.mainLoop(kFrame);
    }
    if (!layer->state().ship) {
        fight.fault = "the fight never started";
        return fight;
    }
    for (int fightFrame = 0; fightFrame < kFightFrameCap; ++fightFrame, ++frame) {
        autopilot.beforeFrame(frame);
        // The scenario: the beam at its top level, whatever the pickups would make of it.
        c.weaponType = kBeam;
        c.weaponLevel = kTopWeaponLevel;
        const auto start = std::chrono::steady_clock::now();
        director.mainLoop(kFrame);
        const auto end = std::chrono::steady_clock::now();
        fight.frameMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        if (enemy_bullet)
            fight.peakEnemyBullets = std::max(fight.peakEnemyBullets, enemy_bullet->count());
        if (c.isWin) {
            fight.score = c.scoreValue;
            return fight;
        }
        if (!layer->state().ship || layer->state().phase == Phase::ShipLost) {
            fight.fault = "the ship was lost at fight frame " + std::to_string(fightFrame);
            return fight;
        }
        if (director.isPaused()) {
            fight.fault = "the scene paused at fight frame " + std::to_string(fightFrame);
            return fight;
        }
    }
    fight.fault = "the boss still flew after " + std::to_string(kFightFrameCap / 60) + " s";
    return fight;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(at), values.end());
    return values[at];
}

void BM_LivingFight(benchmark::State& state) {
    setUpOnce();
    const int levelIndex = int(state.range(0)) - 1;
    std::vector<double> frames;
    long firstScore = -1;
    size_t firstLength = 0;
    size_t peakBullets = 0;
    for (auto _ : state) {
        const Fight fight = flyLevel(levelIndex);
        if (!fight.fault.empty()) {
            fail(state, fight.fault);
            break;
        }
        if (firstScore >= 0 && (fight.score != firstScore || fight.frameMicros.size() != firstLength)) {
            fail(state, "the iterations flew different battles");
            break;
        }
        firstScore = fight.score;
        firstLength = fight.frameMicros.size();
        peakBullets = std::max(peakBullets, fight.peakEnemyBullets);
        double total = 0;
        for (double micros : fight.frameMicros) total += micros;
        state.SetIterationTime(total / 1e6);
        frames.insert(frames.end(), fight.frameMicros.begin(), fight.frameMicros.end());
    }
    engine::Director::instance().resetForTests();
    if (frames.empty())
        return;
    state.counters["median_us"] = percentile(frames, 0.5);
    state.counters["p99_us"] = percentile(frames, 0.99);
    state.counters["max_us"] = percentile(frames, 1.0);
    state.counters["fight_frames"] = double(firstLength);
    state.counters["score"] = double(firstScore);
    state.counters["peak_enemy_bullets"] = double(peakBullets);
}
BENCHMARK(BM_LivingFight)->Arg(36)->Arg(8)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kStressEnemies = 200;
constexpr int kStressLevelIndex = 8;  // one story message

// The fight of a level with its story tapped away and the ship in place.
GameLayer* startFight() {
    freshProcess();
    GameLayer* layer = openBattle(kStressLevelIndex);
    engine::TouchDispatcher::instance().touchBegan(1, {240, 427});
    engine::TouchDispatcher::instance().touchEnded(1, {240, 427});
    const BattleState& fight = layer->state();
    for (int frame = 0; frame < kStoryFrameCap && !(fight.ship && fight.ship->canMove); ++frame)
        engine::Director::instance().mainLoop(kFrame);
    return fight.ship ? layer : nullptr;
}

// Fill the field: enemies in the upper half, bullets spread over the middle, both still, so the
// crowd stays on the field however many frames are timed.
void crowd(GameLayer* layer, int bullets) {
    // No new waves: the stress is the crowd placed here.
    layer->unschedule("scoreCounter");
    Ship* ship = layer->state().ship;
    ship->stopAllActions();
    ship->setPosition({240, 60});
    ship->canHurt = false;
    EnemyType kind = Config::sharedConfig()->enemyTypes.front();
    kind.hp = 1 << 30;
    for (int i = 0; i < kStressEnemies; ++i) {
        Enemy* enemy = Enemy::create(kind);
        enemy->setPosition({float(24 + (i % 20) * 22), float(560 + (i / 20) * 28)});
        enemy->unscheduleAllTimers();  // hold fire: the bullet count stays as placed
        layer->addChild(enemy, enemy->zOrder(), UnitSprite::kEnemyTag);
        enemy_items->addObject(enemy);
    }
    for (int i = 0; i < bullets; ++i) {
        EBullet* bullet = EBullet::create(0, "W1.png", 0, 0);  // no speed
        const float x = 8 + float((i * 37) % 464);
        const float y = 200 + float((i * 53) % 600);
        bullet->setPosition({x, y});
        layer->addChild(bullet, 0, UnitSprite::kEnemyBulletTag);
        enemy_bullet->addObject(bullet);
    }
}

void BM_StressBullets(benchmark::State& state) {
    setUpOnce();
    const int bullets = int(state.range(0));
    GameLayer* layer = startFight();
    if (!layer) {
        fail(state, "the fight never started");
        return;
    }
    crowd(layer, bullets);
    engine::Director& director = engine::Director::instance();
    for (int frame = 0; frame < 10; ++frame) director.mainLoop(kFrame);
    for (auto _ : state) director.mainLoop(kFrame);
    if (enemy_bullet->count() < size_t(bullets) * 9 / 10 || enemy_items->count() < kStressEnemies)
        fail(state, "the crowd thinned out: " + std::to_string(enemy_bullet->count()) + " bullets left");
    state.counters["enemy_bullets"] = double(enemy_bullet->count());
    state.counters["enemies"] = double(enemy_items->count());
    state.SetComplexityN(bullets);
    engine::Director::instance().resetForTests();
}
BENCHMARK(BM_StressBullets)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return runFailed ? 1 : 0;
}
