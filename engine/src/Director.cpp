#include "engine/Director.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/MenuFocus.h"
#include "engine/Scheduler.h"
#include "engine/Steering.h"
#include "engine/Texture.h"
#include "engine/Touch.h"
#include "engine/Transition.h"

namespace engine {

View& View::shared() {
    // Never destroyed, so objects released late at exit still find it.
    static View* view = new View();
    return *view;
}

void View::setDesignResolution(Size design, ResolutionPolicy) {
    if (design.width <= 0 || design.height <= 0) {
        log("view: design resolution %.0f x %.0f ignored", design.width, design.height);
        return;
    }
    designSize_ = design;
}

Rect View::viewport() const {
    if (!letterbox_)
        return {0, 0, frameSize_.width, frameSize_.height};
    const float scale =
        std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    const float width = designSize_.width * scale;
    const float height = designSize_.height * scale;
    // Whole-pixel bars, so the picture does not shimmer on a half pixel.
    return {std::floor((frameSize_.width - width) / 2), std::floor((frameSize_.height - height) / 2), width,
            height};
}

float View::scaleX() const {
    return viewport().size.width / designSize_.width;
}

float View::scaleY() const {
    return viewport().size.height / designSize_.height;
}

Vec2 View::pixelToDesign(Vec2 pixel) const {
    const Rect area = viewport();
    return {(pixel.x - area.origin.x) / scaleX(), designSize_.height - (pixel.y - area.origin.y) / scaleY()};
}

Director& Director::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static Director* director = new Director();
    return *director;
}

Size Director::winSize() const {
    return View::shared().designSize();
}

void Director::runWithScene(Scene* scene) {
    if (running_) {
        log("director: runWithScene called while a scene runs; replacing it instead");
        replaceScene(scene);
        return;
    }
    running_ = scene;
    next_.reset();
    if (scene) {
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
    }
}

void Director::replaceScene(Scene* scene) {
    if (!running_) {
        runWithScene(scene);
        return;
    }
    next_ = scene;
}

void Director::switchToNextScene() {
    RefPtr<Scene> incoming = next_;
    next_.reset();
    auto* transition = dynamic_cast<TransitionScene*>(incoming.get());
    if (transition) {
        transition->takeOutgoing(running_.get());
    } else if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        picturesMayBeUnused_ = true;
    }
    // A transition takes the outgoing scene over and ends it itself.
    running_ = incoming;
    if (running_) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::finishTransition(Scene* incoming) {
    RefPtr<Scene> transition = running_;  // keep it alive while it ends
    running_ = incoming;
    transition->onExit();
    transition->cleanup();
    picturesMayBeUnused_ = true;
    if (incoming)
        incoming->onEnterTransitionDidFinish();
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::mainLoop(float dt, bool draw) {
    if (!animating_)
        return;
    runDueCalls(dt);
    if (!paused_) {
        ActionManager::instance().update(dt);
        Scheduler::instance().tick(dt);
    }
    if (next_)
        switchToNextScene();
    // Drawing only reads the scene (child order and transforms are settled on demand), so a
    // step nobody sees skips the walk over the tree.
    if (draw) {
        renderer_->beginFrame();
        if (running_)
            running_->visit(*renderer_, Transform{});
        renderer_->endFrame();
    }
    AutoreleasePool::current().drain();
    // Pictures only the screen that ended drew go, so a long session holds one screen's worth.
    if (std::exchange(picturesMayBeUnused_, false))
        TextureCache::instance().removeUnused();
    ++frames_;
}

void Director::runAfter(float seconds, std::function<void()> callback) {
    delayedCalls_.push_back({seconds, std::move(callback)});
}

void Director::runDueCalls(float dt) {
    if (delayedCalls_.empty())
        return;
    std::vector<std::function<void()>> due;
    std::vector<DelayedCall> waiting;
    for (DelayedCall& call : delayedCalls_) {
        call.secondsLeft -= dt;
        // Frame sums land a hair short of whole seconds.
        if (call.secondsLeft <= 1e-4f) {
            due.push_back(std::move(call.callback));
        } else {
            waiting.push_back(std::move(call));
        }
    }
    delayedCalls_ = std::move(waiting);
    // Called after the list is settled: a callback may schedule another.
    for (const std::function<void()>& callback : due) callback();
}

void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer ? renderer : &nullRenderer_;
}

void Director::reloadDrawingResources() {
    renderer_->invalidateTextures();
    TextureCache::instance().invalidateBackendHandles();
}

void Director::resetForTests() {
    if (running_) {
        running_->onExit();
        running_->cleanup();
    }
    running_.reset();
    next_.reset();
    paused_ = false;
    animating_ = true;
    picturesMayBeUnused_ = false;
    delayedCalls_.clear();
    ActionManager::instance().resetForTests();
    Scheduler::instance().resetForTests();
    TouchDispatcher::instance().resetForTests();
    KeyDispatcher::instance().resetForTests();
    Steering::instance().resetForTests();
    MenuFocus::instance().resetForTests();
    AutoreleasePool::current().drain();
    frames_ = 0;
}

}  // namespace engine
