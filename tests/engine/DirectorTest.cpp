// The director: scene changes with and without transitions, pause, and the frame loop switch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Transition.h"

namespace {

using engine::Director;

// Fixed step of the tests, so that times turn into frame numbers: 0.8 s is 48 frames.
constexpr float kFrame = 1.0f / 60;

// A scene that notes the frame of each lifecycle call, e.g. "in:finish@48".
class FrameScene : public engine::Scene {
  public:
    static FrameScene* create(std::string name, std::vector<std::string>& journal) {
        auto* scene = new FrameScene(std::move(name), journal);
        scene->autorelease();
        return scene;
    }
    // The note is written before the base class runs, so it keeps its place ahead of whatever the
    // base call sets off.
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }

  private:
    FrameScene(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    void note(const char* what) {
        // The number is the director's frame counter at the moment of the call. It starts at 0 and
        // a frame sees the count of frames finished before it, so after two frames the next one
        // notes @2.
        journal_.push_back(name_ + ":" + what + "@" + std::to_string(Director::instance().frameCount()));
    }
    std::string name_;
    // Held by reference, so the journal must outlive the scene. It belongs to the fixture, whose
    // TearDown resets the director while the journal still exists.
    std::vector<std::string>& journal_;
};

// A layer that counts touches and frames.
class CountingLayer : public engine::Layer {
  public:
    static CountingLayer* create() {
        auto* layer = new CountingLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->scheduleUpdate();
        layer->autorelease();
        return layer;
    }
    // The comma counts the touch and then returns true, which claims it.
    bool onTouchBegan(const engine::Touch&) override { return ++touches, true; }
    void update(float) override { ++updates; }
    int touches = 0;
    int updates = 0;
};

class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::instance().resetForTests(); }
    void TearDown() override { Director::instance().resetForTests(); }

    FrameScene* scene(const std::string& name) { return FrameScene::create(name, journal_); }
    // Runs whole frames with drawing left on, as the default argument of mainLoop has it.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Director::instance().mainLoop(kFrame);
    }
    // Touches go straight to the dispatcher, outside mainLoop, so their effect can be checked
    // without running a frame.
    static void tap() {
        engine::TouchDispatcher::instance().touchBegan(1, {100, 100});
        engine::TouchDispatcher::instance().touchEnded(1, {100, 100});
    }

    std::vector<std::string> journal_;
};

TEST_F(DirectorTest, RunWithSceneEntersAtOnce) {
    FrameScene* first = scene("first");
    Director::instance().runWithScene(first);
    EXPECT_EQ(Director::instance().runningScene(), first);
    EXPECT_TRUE(first->isRunning());
    // Both notes carry frame 0: entering and finishing happen inside runWithScene, before a frame
    // has run.
    EXPECT_EQ(journal_, (std::vector<std::string>{"first:enter@0", "first:finish@0"}));
}

// A catch-up step runs the game but leaves the host's renderer alone; the renderer it was
// given stays in place for the next drawn frame.
TEST_F(DirectorTest, AStepWithoutDrawingRunsTheFrameButDrawsNothing) {
    struct CountingRenderer : engine::Renderer {
        void beginFrame() override { ++frames; }
        void drawQuads(engine::Texture*, const engine::Quad*, size_t, engine::BlendMode) override {}
        void pushClip(const engine::Rect&) override {}
        void popClip() override {}
        void endFrame() override {}
        void invalidateTextures() override {}
        int frames = 0;
    } renderer;
    FrameScene* first = scene("first");
    CountingLayer* layer = CountingLayer::create();
    first->addChild(layer);
    Director::instance().runWithScene(first);
    Director::instance().setRenderer(&renderer);
    // The second argument switches drawing off for this step. The layer is still updated while the
    // renderer sees no beginFrame.
    Director::instance().mainLoop(kFrame, false);
    EXPECT_EQ(renderer.frames, 0);
    EXPECT_EQ(layer->updates, 1);
    Director::instance().mainLoop(kFrame);
    EXPECT_EQ(renderer.frames, 1);
    EXPECT_EQ(layer->updates, 2);
    // The renderer is a local of this test and would be gone by the time TearDown resets the
    // director.
    Director::instance().setRenderer(nullptr);
}

TEST_F(DirectorTest, ReplaceSceneSwapsOnTheNextFrame) {
    FrameScene* old = scene("old");
    // Holds a reference of the test's own, so the scene can still be asked whether it is running
    // after the director has let go of it.
    engine::RefPtr<FrameScene> keepOld(old);
    Director::instance().runWithScene(old);
    frames(2);
    journal_.clear();
    FrameScene* next = scene("next");
    Director::instance().replaceScene(next);
    // replaceScene only queues the change: the old scene stays current and nothing is noted until
    // the next frame.
    EXPECT_EQ(Director::instance().runningScene(), old);
    EXPECT_FALSE(next->isRunning());
    EXPECT_TRUE(journal_.empty());
    frames(1);
    EXPECT_EQ(Director::instance().runningScene(), next);
    EXPECT_FALSE(old->isRunning());
    // The old scene leaves before the new one enters. With no transition, the new scene's finish
    // follows in the same frame.
    EXPECT_EQ(journal_, (std::vector<std::string>{"old:exit@2", "next:enter@2", "next:finish@2"}));
}

TEST_F(DirectorTest, ReplacedSceneStopsItsTimers) {
    FrameScene* old = scene("old");
    engine::RefPtr<FrameScene> keepOld(old);
    Director::instance().runWithScene(old);
    int fired = 0;
    old->schedule("tick", [&](float) { ++fired; });
    frames(1);
    Director::instance().replaceScene(scene("next"));
    frames(3);
    // One call comes from the plain frame and one from the frame of the swap, which shows that
    // timers run before the scene is exchanged. The two frames after that add nothing.
    EXPECT_EQ(fired, 2) << "the old scene's timer runs in the frame of the swap, then stops";
    EXPECT_FALSE(old->isScheduled("tick"));
}

struct TransitionCase {
    const char* title;
    std::function<engine::TransitionScene*(float, engine::Scene*)> make;
};

const std::vector<TransitionCase>& transitionCases() {
    static const std::vector<TransitionCase> cases = {
        {"fade",
         [](float d, engine::Scene* s) -> engine::TransitionScene* {
             return engine::TransitionFade::create(d, s);
         }},
        {"slide in from the right",
         [](float d, engine::Scene* s) -> engine::TransitionScene* {
             return engine::TransitionSlideInRight::create(d, s);
         }},
    };
    return cases;
}

TEST_F(DirectorTest, TransitionOfPointEightSecondsEndsOnFrame48) {
    // The director and journal are reset per row because both transitions run inside one test and
    // the frame numbers must start from 0 again.
    for (const TransitionCase& c : transitionCases()) {
        SCOPED_TRACE(c.title);
        Director::instance().resetForTests();
        journal_.clear();
        FrameScene* old = scene("old");
        engine::RefPtr<FrameScene> keepOld(old);
        FrameScene* next = scene("next");
        Director::instance().runWithScene(old);
        journal_.clear();
        engine::TransitionScene* transition = c.make(0.8f, next);
        Director::instance().replaceScene(transition);
        // This frame only installs the transition and counts no time towards it, so 0.8 s x 60 =
        // 48 further frames end it on frame 48, the 49th run.
        frames(1);  // frame 0: the transition takes over
        EXPECT_EQ(Director::instance().runningScene(), transition);
        EXPECT_EQ(journal_, (std::vector<std::string>{"next:enter@0"}));
        // During the transition both scenes are running: the new one has entered at frame 0, but
        // the old one's exit and the new one's finish wait for the end.
        EXPECT_TRUE(old->isRunning()) << "the old scene stays until the end";
        frames(47);  // frames 1 to 47
        EXPECT_EQ(journal_.size(), 1u);
        frames(1);  // frame 48
        EXPECT_EQ(journal_, (std::vector<std::string>{"next:enter@0", "old:exit@48", "next:finish@48"}));
        EXPECT_EQ(Director::instance().runningScene(), next);
        EXPECT_FALSE(old->isRunning());
        frames(5);
        EXPECT_EQ(journal_.size(), 3u) << "nothing more happens after the hand-over";
    }
}

TEST_F(DirectorTest, IncomingSceneRunsItsTimersDuringTheTransition) {
    Director::instance().runWithScene(scene("old"));
    FrameScene* next = scene("next");
    int fired = 0;
    next->schedule("tick", [&](float) { ++fired; });
    Director::instance().replaceScene(engine::TransitionFade::create(0.5f, next));
    // The fade lasts 30 frames, so after 10 it is still under way and a fired timer cannot come
    // from the time after it.
    frames(10);
    EXPECT_GT(fired, 0);
}

// A tap during a change of screens is not lost: it ends the change at once, and reaches the
// incoming screen when that was already in view (a fade's second half, a slide throughout).
TEST_F(DirectorTest, ATapDuringATransitionEndsItAndReachesTheScreenInView) {
    struct Case {
        const char* title;
        std::function<engine::TransitionScene*(float, engine::Scene*)> make;
        int framesBeforeTap;
        int touchesAfterTap;
    };
    // A 0.8 s fade changes screens at its middle, 24 frames in. A tap after 10 frames finds the
    // outgoing scene in view and the new one gets no touch; after 30 frames it is the incoming
    // scene's and counts. A slide shows the incoming scene from its first frame.
    const Case cases[] = {
        {"fade, outgoing screen in view",
         [](float d, engine::Scene* s) -> engine::TransitionScene* {
             return engine::TransitionFade::create(d, s);
         },
         10, 0},
        {"fade, incoming screen in view",
         [](float d, engine::Scene* s) -> engine::TransitionScene* {
             return engine::TransitionFade::create(d, s);
         },
         30, 1},
        {"slide",
         [](float d, engine::Scene* s) -> engine::TransitionScene* {
             return engine::TransitionSlideInRight::create(d, s);
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Director::instance().resetForTests();
        journal_.clear();
        Director::instance().runWithScene(scene("old"));
        FrameScene* next = scene("next");
        CountingLayer* layer = CountingLayer::create();
        next->addChild(layer);
        Director::instance().replaceScene(c.make(0.8f, next));
        frames(c.framesBeforeTap);
        journal_.clear();
        tap();
        EXPECT_EQ(Director::instance().runningScene(), next) << "the change ends at the tap";
        // The tap itself hands over, with no frame in between. The frames already run were 0 to 9
        // in the first row, so both notes carry the counter's value of 10.
        EXPECT_EQ(journal_, (std::vector<std::string>{"old:exit@" + std::to_string(c.framesBeforeTap),
                                                      "next:finish@" + std::to_string(c.framesBeforeTap)}));
        EXPECT_EQ(layer->touches, c.touchesAfterTap);
        tap();
        EXPECT_EQ(layer->touches, c.touchesAfterTap + 1) << "the next tap is the screen's own";
        // 60 frames go well past the 48 at which the transition would have ended by itself, so a
        // leftover end would show up as extra notes.
        frames(60);
        EXPECT_EQ(journal_.size(), 2u) << "the transition does not end a second time";
    }
}

// What the incoming screen only starts listening for when its entry is over (a battle's story
// taps) does not get the tap that ended the entry early.
TEST_F(DirectorTest, ATapThatEndsATransitionSkipsHandlersAddedAtItsEnd) {
    // Built without CountingLayer::create, so touches stay off until the transition's end switches
    // them on. That happens while the ending tap is still being handled.
    struct LateLayer : CountingLayer {
        void onEnterTransitionDidFinish() override {
            CountingLayer::onEnterTransitionDidFinish();
            setTouchEnabled(true);
        }
    };
    auto* late = new LateLayer();
    late->init();
    late->autorelease();
    Director::instance().runWithScene(scene("old"));
    FrameScene* next = scene("next");
    next->addChild(late);
    Director::instance().replaceScene(engine::TransitionSlideInRight::create(0.8f, next));
    frames(5);
    tap();
    EXPECT_EQ(Director::instance().runningScene(), next);
    // The tap ended the change and so enabled the layer, but is not delivered to it; the second
    // tap is the first one it sees.
    EXPECT_EQ(late->touches, 0);
    tap();
    EXPECT_EQ(late->touches, 1);
}

TEST_F(DirectorTest, ASnapshotOfATransitionShowsTheScenesItDraws) {
    Director::instance().runWithScene(scene("old"));
    engine::Scene* old = Director::instance().runningScene();
    FrameScene* next = scene("next");
    auto* fade = engine::TransitionFade::create(0.8f, next);
    Director::instance().replaceScene(fade);
    frames(10);
    // 10 frames lie in the fade's first half, where it draws the outgoing scene. The next 20 bring
    // it to 30, past the middle at 24 and before the end at 48, so the fade is still running and
    // now draws the incoming one.
    EXPECT_EQ(fade->snapshotExtraChildren(), (std::vector<const engine::Node*>{old}));
    frames(20);
    EXPECT_EQ(fade->snapshotExtraChildren(), (std::vector<const engine::Node*>{next}));
}

TEST_F(DirectorTest, TransitionCutShortByAnotherChangeLeavesTouchesOn) {
    Director::instance().runWithScene(scene("old"));
    FrameScene* half = scene("half");
    engine::RefPtr<FrameScene> keepHalf(half);
    Director::instance().replaceScene(engine::TransitionFade::create(0.8f, half));
    frames(10);
    FrameScene* last = scene("last");
    CountingLayer* layer = CountingLayer::create();
    last->addChild(layer);
    // A second change arrives while the fade is unfinished, so the fade's own end is not reached.
    // The tap below checks that input still gets through to the last scene.
    Director::instance().replaceScene(last);
    frames(1);
    EXPECT_EQ(Director::instance().runningScene(), last);
    EXPECT_FALSE(half->isRunning());
    tap();
    EXPECT_EQ(layer->touches, 1);
}

TEST_F(DirectorTest, PauseFreezesUpdatesButNotTouches) {
    engine::Scene* running = engine::Scene::create();
    Director::instance().runWithScene(running);
    CountingLayer* layer = CountingLayer::create();
    running->addChild(layer);
    int fired = 0;
    layer->schedule("tick", [&](float) { ++fired; });
    frames(2);
    EXPECT_EQ(layer->updates, 2);
    Director::instance().pause();
    EXPECT_TRUE(Director::instance().isPaused());
    // Updates and timers stand still at 2 while the frame counter goes on to 7. The tap still
    // arrives, which lets a paused game react to a button.
    frames(5);
    tap();
    EXPECT_EQ(layer->updates, 2);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(layer->touches, 1);
    EXPECT_EQ(Director::instance().frameCount(), 7u) << "paused frames still draw";
    Director::instance().resume();
    frames(1);
    EXPECT_EQ(layer->updates, 3);
    EXPECT_EQ(fired, 3);
}

TEST_F(DirectorTest, StoppedAnimationMakesTheLoopDoNothing) {
    engine::Scene* running = engine::Scene::create();
    Director::instance().runWithScene(running);
    CountingLayer* layer = CountingLayer::create();
    // The swap at the end drops the running scene that owns this layer, and its counter is read
    // after that.
    engine::RefPtr<CountingLayer> keepLayer(layer);
    running->addChild(layer);
    FrameScene* next = scene("next");
    Director::instance().stopAnimation();
    // The change is queued while the loop is stopped and must wait: three calls of the loop
    // neither update, count a frame nor swap.
    Director::instance().replaceScene(next);
    frames(3);
    EXPECT_EQ(layer->updates, 0);
    EXPECT_EQ(Director::instance().frameCount(), 0u);
    EXPECT_EQ(Director::instance().runningScene(), running);
    Director::instance().startAnimation();
    frames(1);
    // The first frame after the restart updates the old scene once and then makes the queued swap,
    // the same order as in a normal frame.
    EXPECT_EQ(layer->updates, 1);
    EXPECT_EQ(Director::instance().runningScene(), next);
}

TEST_F(DirectorTest, DelayedCallRunsAfterItsSecondsEvenWhilePausedButNotWhileStopped) {
    Director& director = Director::instance();
    director.runWithScene(engine::Scene::create());
    int calls = 0;
    director.runAfter(2.0f, [&calls] { ++calls; });
    director.pause();
    // 60 paused frames count as one second of the delay. The 200 stopped ones count for nothing,
    // so 59 more make 119 and the next one completes the 120 of two seconds. The director stays
    // paused throughout.
    frames(60);
    director.stopAnimation();
    frames(200);
    director.startAnimation();
    frames(59);
    EXPECT_EQ(calls, 0) << "119 frames are not two seconds; stopped frames do not count";
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(200);
    EXPECT_EQ(calls, 1) << "once only";
}

// The view's fit: stretched by default, letterboxed (largest fit, centred) when the host asks.
TEST(ViewTest, ViewportAndPixelMappingPerFit) {
    struct Case {
        engine::Size frame;
        bool letterbox;
        engine::Rect viewport;
    };
    // Letterboxing takes the smaller of the two scales. For 1920 x 1080 that is 1080 / 854, about
    // 1.265, against 4 across, so the area is about 607 wide with about 656 on either side. 480 x
    // 1708 has scale 1 and leaves 427 above and below. 960 x 1708 is exactly twice the design size
    // and has no bars.
    const Case cases[] = {
        {{960, 1708}, false, {0, 0, 960, 1708}},
        {{1920, 1080}, false, {0, 0, 1920, 1080}},
        {{1920, 1080}, true, {656, 0, 1080.0f * 480 / 854, 1080}},
        {{480, 1708}, true, {0, 427, 480, 854}},
        {{960, 1708}, true, {0, 0, 960, 1708}},
    };
    engine::View view;
    view.setDesignResolution({480, 854}, engine::ResolutionPolicy::ExactFit);
    for (const Case& c : cases) {
        view.setFrameSize(c.frame);
        view.setLetterbox(c.letterbox);
        const engine::Rect area = view.viewport();
        // The origin may be off by half a pixel: the exact left edge in the wide case is about
        // 656.49 and the table says 656. The size has to match closely.
        EXPECT_NEAR(area.origin.x, c.viewport.origin.x, 0.5f) << c.frame.width << " " << c.letterbox;
        EXPECT_NEAR(area.origin.y, c.viewport.origin.y, 0.5f);
        EXPECT_NEAR(area.size.width, c.viewport.size.width, 0.01f);
        EXPECT_NEAR(area.size.height, c.viewport.size.height, 0.01f);
        // The area's corners are the design area's corners.
        const engine::Vec2 topLeft = view.pixelToDesign(area.origin);
        // Pixel y grows downwards and design y upwards, so the area's largest pixel y maps to
        // design y 0 and its top edge to 854.
        const engine::Vec2 bottomRight = view.pixelToDesign({area.maxX(), area.maxY()});
        EXPECT_NEAR(topLeft.x, 0, 0.01f);
        EXPECT_NEAR(topLeft.y, 854, 0.01f);
        EXPECT_NEAR(bottomRight.x, 480, 0.01f);
        EXPECT_NEAR(bottomRight.y, 0, 0.01f);
    }
}

}  // namespace
