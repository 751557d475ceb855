// Sprites drawn through the engine (scene -> director -> SDL renderer) against a raw loop
// over the window's draw device with the same quads in the same batches. Needs a display
// (xvfb-run works); both report sprites per second.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlWindow.h"

namespace {

constexpr engine::Size kDesign{480, 854};
constexpr int kRunLength = 50;  // sprites in a row that share a texture and a blend mode
constexpr int kPictureSize = 24;
constexpr float kFrame = 1.0f / 60;

// The window, its renderer and the two pictures, made once for every benchmark.
struct Stage {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::SdlRenderer> renderer;
    std::string pictures[2];
    std::string error;
};

std::string writePicture(const std::string& path, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kPictureSize, kPictureSize, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kPictureSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        // A soft vertical fade, so blending has real alpha to work with.
        for (int x = 0; x < kPictureSize; ++x)
            row[x] = SDL_MapRGBA(surface->format, r, g, b, Uint8(255 - y * 8));
    }
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

Stage& stage() {
    static Stage* shared = [] {
        auto* s = new Stage();
        s->window = engine::SdlWindow::open("pelagor render bench", kDesign,
                                            {.vsync = false, .fullscreen = false, .size = {}}, s->error);
        if (!s->window)
            return s;
        engine::View::shared().setDesignResolution(kDesign, engine::ResolutionPolicy::ExactFit);
        engine::View::shared().setFrameSize(s->window->pixelSize());
        s->renderer = std::make_unique<engine::SdlRenderer>(s->window->renderer());
        const std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        s->pictures[0] = writePicture(dir + "/pelagor-bench-a.png", 255, 160, 40);
        s->pictures[1] = writePicture(dir + "/pelagor-bench-b.png", 60, 180, 255);
        return s;
    }();
    return *shared;
}

// The sprite layout both benchmarks draw: runs of kRunLength sprites, textures and blend
// modes changing from run to run, spread over the screen with a fixed pseudo-random sequence.
struct SpritePlacement {
    int picture;
    engine::BlendMode blend;
    engine::Vec2 position;
    float rotation;
};

std::vector<SpritePlacement> layout(int count) {
    std::vector<SpritePlacement> placements;
    unsigned seed = 12345;
    auto next = [&seed](float range) {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % 10000) / 10000.0f * range;
    };
    for (int i = 0; i < count; ++i) {
        const int run = i / kRunLength;
        placements.push_back({run % 2,
                              (run / 2) % 2 ? engine::BlendMode::Additive : engine::BlendMode::Normal,
                              {next(kDesign.width), next(kDesign.height)},
                              next(360)});
    }
    return placements;
}

engine::Scene* buildScene(const std::vector<SpritePlacement>& placements) {
    engine::Scene* scene = engine::Scene::create();
    for (const SpritePlacement& placement : placements) {
        engine::Sprite* sprite = engine::Sprite::create(stage().pictures[placement.picture]);
        sprite->setPosition(placement.position);
        sprite->setRotation(placement.rotation);
        sprite->setBlendMode(placement.blend);
        scene->addChild(sprite);
    }
    return scene;
}

// Keeps the quads a frame hands over, with their texture and blend mode.
class QuadCollector : public engine::Renderer {
  public:
    struct Run {
        engine::Texture* texture;
        engine::BlendMode blend;
        std::vector<engine::Quad> quads;
    };
    void beginFrame() override {}
    void drawQuads(engine::Texture* texture, const engine::Quad* quads, size_t count,
                   engine::BlendMode blend) override {
        if (runs.empty() || runs.back().texture != texture || runs.back().blend != blend) {
            runs.push_back({texture, blend, {}});
        }
        runs.back().quads.insert(runs.back().quads.end(), quads, quads + count);
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    void invalidateTextures() override {}

    std::vector<Run> runs;
};

bool stageReady(benchmark::State& state) {
    if (stage().window)
        return true;
    state.SkipWithError(("no window (" + stage().error + "); run under xvfb-run").c_str());
    return false;
}

// Run a fresh scene of count sprites, drawn by this renderer.
void startScene(int count, engine::Renderer& renderer) {
    engine::Director& director = engine::Director::instance();
    director.resetForTests();  // drains the pool, so the new scene is made after it
    director.setRenderer(&renderer);
    director.runWithScene(buildScene(layout(count)));
    director.mainLoop(kFrame);  // loads the textures before timing starts
}

void BM_EngineSprites(benchmark::State& state) {
    if (!stageReady(state))
        return;
    const int count = int(state.range(0));
    engine::SdlRenderer& renderer = *stage().renderer;
    startScene(count, renderer);
    // One sprite steps back and forth, so every frame differs from the one shown and is drawn.
    engine::Node* stepper = engine::Director::instance().runningScene()->children().front();
    const engine::Vec2 home = stepper->position();
    long frame = 0;
    for (auto _ : state) {
        stepper->setPosition(home + engine::Vec2{float(++frame % 2), 0});
        engine::Director::instance().mainLoop(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["draws"] = double(renderer.drawCallsThisFrame());
    state.counters["skipped"] = double(renderer.framesSkipped());
    engine::Director::instance().resetForTests();
}

void BM_RawGeometry(benchmark::State& state) {
    if (!stageReady(state))
        return;
    const int count = int(state.range(0));
    engine::DrawDevice& device = stage().window->renderer();

    // The same scene, its quads collected once and turned into window pixels up front.
    QuadCollector collector;
    startScene(count, collector);
    engine::DeviceTexture* textures[2] = {};
    for (int i = 0; i < 2; ++i) {
        const engine::SurfacePtr picture(IMG_Load(stage().pictures[i].c_str()));
        textures[i] = picture ? device.createTexture(picture.get(), true) : nullptr;
    }
    const engine::View& view = engine::View::shared();
    const SDL_Rect window{0, 0, int(view.frameSize().width), int(view.frameSize().height)};
    struct RawRun {
        engine::DeviceTexture* texture;
        SDL_BlendMode blend;
        std::vector<SDL_Vertex> vertices;
    };
    std::vector<RawRun> runs;
    for (const QuadCollector::Run& run : collector.runs) {
        RawRun raw{textures[run.texture->fullPath() == stage().pictures[0] ? 0 : 1],
                   run.blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                   {}};
        for (const engine::Quad& quad : run.quads) {
            for (const engine::Vertex& v : quad.corners) {
                raw.vertices.push_back(
                    {{v.position.x * view.scaleX(), view.frameSize().height - v.position.y * view.scaleY()},
                     {v.color.r, v.color.g, v.color.b, v.color.a},
                     {v.u, v.v}});
            }
        }
        runs.push_back(std::move(raw));
    }
    std::vector<int> indices;
    for (int q = 0; q < count; ++q) {
        for (int index : {0, 1, 2, 2, 1, 3}) indices.push_back(q * 4 + index);
    }

    for (auto _ : state) {
        device.beginDrawing();
        device.clear();
        for (const RawRun& run : runs) {
            device.drawTriangles(run.texture, run.blend, window, run.vertices.data(),
                                 int(run.vertices.size()), indices.data(), int(run.vertices.size() / 4 * 6));
        }
        device.present();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["draws"] = double(runs.size());
    for (engine::DeviceTexture* texture : textures) device.destroyTexture(texture);
    engine::Director::instance().resetForTests();
    engine::Director::instance().setRenderer(nullptr);
}

BENCHMARK(BM_EngineSprites)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawGeometry)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
