// Costs of the engine's per-frame work, headless: actions, timers, drawing traversal.
#include <benchmark/benchmark.h>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// A running scene with a layer that the benchmark fills.
engine::Layer* freshBattleLikeLayer() {
    engine::Director& director = engine::Director::instance();
    director.resetForTests();
    engine::setLogToStderr(false);
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    return layer;
}

// Sprites that move back and forth forever, as bullets and enemies do.
void BM_FrameOfMovingSprites(benchmark::State& state) {
    engine::Layer* layer = freshBattleLikeLayer();
    for (int i = 0; i < state.range(0); ++i) {
        engine::Sprite* sprite = engine::Sprite::create("bench.png");
        sprite->setPosition(float(i % 480), float(i % 854));
        auto* there = engine::MoveBy::create(1.0f, {0, 100});
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(there, there->reverse())));
        layer->addChild(sprite, i % 3);
    }
    for (auto _ : state) engine::Director::instance().mainLoop(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Director::instance().resetForTests();
}
BENCHMARK(BM_FrameOfMovingSprites)->Arg(500)->Arg(2000);

// Interval timers of the fire rhythms: many nodes, each firing every 0.16 s.
void BM_FrameOfTimers(benchmark::State& state) {
    engine::Layer* layer = freshBattleLikeLayer();
    long fired = 0;
    for (int i = 0; i < state.range(0); ++i) {
        engine::Node* node = engine::Node::create();
        node->schedule(
            "fire", [&fired](float) { ++fired; }, 0.16f);
        layer->addChild(node);
    }
    for (auto _ : state) engine::Director::instance().mainLoop(kFrame);
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Director::instance().resetForTests();
}
BENCHMARK(BM_FrameOfTimers)->Arg(500)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
