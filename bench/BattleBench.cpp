// The cost of a battle frame headless: waves, fire, collisions, removal and HUD together.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/Config.h"
#include "battle/GameLayer.h"
#include "units/UnitSprite.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// A fresh battle of the level with its story message tapped away, as a player starts it.
void startBattle(int level) {
    engine::Director::instance().resetForTests();
    engine::AudioEngine::instance().resetForTests();
    Config::resetForTests();
    Config::sharedConfig()->currentLevel = level;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(GameLayer::create());
    engine::Director::instance().runWithScene(scene);
    engine::TouchDispatcher::instance().touchBegan(1, {240, 427});
    engine::TouchDispatcher::instance().touchEnded(1, {240, 427});
}

size_t liveUnits() {
    size_t count = 0;
    for (engine::RefArray* units : {play_bullet, enemy_bullet, enemy_items, play_items}) {
        if (units) count += units->count();
    }
    return count;
}

// One iteration is the first 40 seconds of a level's battle, by which time several waves fly.
void BM_BattleFortySeconds(benchmark::State& state) {
    engine::setLogToStderr(false);
    engine::FileUtils::instance().setResourceRoot(PELAGOR_SOURCE_DIR "/Resources");
    engine::KeyValueStore::instance().setFilePath(
        (std::filesystem::temp_directory_path() / "pelagor-bench.store").string());
    constexpr int kFrames = 40 * 60;
    size_t peakUnits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startBattle(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            engine::Director::instance().mainLoop(kFrame);
            peakUnits = std::max(peakUnits, liveUnits());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["peak_units"] = static_cast<double>(peakUnits);
    engine::Director::instance().resetForTests();
}
BENCHMARK(BM_BattleFortySeconds)->Arg(8)->Arg(35)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
