/*
 * Runs the change from one scene to another as a scene of its own, which draws both until the time
 * is up. The outgoing scene has to be handed over before the transition enters, because entering
 * tells it that its exit has begun. From then on the transition holds the input. It finishes
 * either by time or when input makes it yield, and then gives the incoming scene to the director.
 * The subclasses only decide how a given progress looks.
 */
#include "engine/Transition.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace engine {

TransitionScene::TransitionScene(float duration, Scene* incoming) : duration_(duration), in_(incoming) {}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Touches would reach half-entered screens: hold them until the change is over.
    TouchDispatcher::instance().setHold(this);
    if (out_)
        out_->onExitTransitionDidStart();
    if (in_)
        in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    elapsed_ += dt;
    // The small tolerance absorbs rounding in the summed steps, so a change of 0.5 s in steps of
    // 1/60 s does not need an extra frame.
    if (!finished_ && elapsed_ + 1e-4f >= duration_)
        finish();
}

void TransitionScene::finish() {
    // Set before the director is called, so that onExit and cleanup, if they run from there, leave
    // the incoming scene alone.
    finished_ = true;
    unscheduleUpdate();
    TouchDispatcher::instance().releaseHold(this);
    Director::instance().finishTransition(in_.get());
}

float TransitionScene::progress() const {
    // A duration of zero counts as complete at once and avoids a division by zero.
    return duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
}

bool TransitionScene::yieldToInput() {
    if (finished_)
        return false;
    // Worked out before finishing, because the members may be gone afterwards. The result lets a
    // touch through only if the player could already see the incoming scene.
    const bool incomingInView = showsIncoming(progress());
    // The director lets go of this transition as it finishes: nothing of it is used after.
    finish();
    return incomingInView;
}

std::vector<const Node*> TransitionScene::snapshotExtraChildren() const {
    std::vector<const Node*> shown;
    if (out_ && showsOutgoing(progress()))
        shown.push_back(out_.get());
    if (in_ && showsIncoming(progress()))
        shown.push_back(in_.get());
    return shown;
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (out_)
        out_->onExit();
    // Cut short by another scene change: the half-entered scene leaves too.
    if (!finished_ && in_) {
        TouchDispatcher::instance().releaseHold(this);
        in_->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_)
        out_->cleanup();
    // After a normal finish the incoming scene is the one running and must keep its actions and
    // timers; only a change cut short cleans it up here.
    if (!finished_ && in_)
        in_->cleanup();
    out_.reset();
}

void TransitionScene::takeOutgoing(Scene* outgoing) {
    out_ = outgoing;
}

void TransitionScene::draw(Renderer& renderer, const Transform&) {
    drawProgress(renderer, progress());
}

namespace {

void drawBlackOverlay(Renderer& renderer, float alpha) {
    const Size size = Director::instance().winSize();
    // Clamping comes before the conversion to a byte, which could not hold a larger value. An
    // alpha of 0.5 gives 127.
    const Color4B black{0, 0, 0, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255)};
    Quad quad;
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    for (int i = 0; i < 4; ++i) quad.corners[i] = {corners[i], 0, 0, black};
    renderer.drawQuads(nullptr, &quad, 1, BlendMode::Normal);
}

}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* incoming) {
    TransitionFade* transition = new TransitionFade(duration, incoming);
    transition->autorelease();
    return transition;
}

void TransitionFade::drawProgress(Renderer& renderer, float progress) {
    if (showsOutgoing(progress)) {
        if (outgoing())
            outgoing()->visit(renderer, Transform{});
        // Black deepens over the first half and lifts over the second: progress 0.25 and 0.75 both
        // give an alpha of 0.5, and the two formulas meet at full black at 0.5.
        drawBlackOverlay(renderer, progress * 2);
    } else {
        if (incomingScene())
            incomingScene()->visit(renderer, Transform{});
        drawBlackOverlay(renderer, (1 - progress) * 2);
    }
}

TransitionSlideInRight* TransitionSlideInRight::create(float duration, Scene* incoming) {
    TransitionSlideInRight* transition = new TransitionSlideInRight(duration, incoming);
    transition->autorelease();
    return transition;
}

namespace {

// The incoming scene keeps its own position; the slide is only an offset while drawing.
void drawSlide(Renderer& renderer, Scene* outgoing, Scene* incoming, float startX, float progress) {
    if (outgoing)
        outgoing->visit(renderer, Transform{});
    if (incoming) {
        Transform offset;
        // With a start of 800 the offset is 600 at progress 0.25 and 0 at the end. A negative
        // start brings the scene in from the left.
        offset.tx = (1 - progress) * startX;
        incoming->visit(renderer, offset);
    }
}

}  // namespace

void TransitionSlideInRight::drawProgress(Renderer& renderer, float progress) {
    drawSlide(renderer, outgoing(), incomingScene(), Director::instance().winSize().width, progress);
}

TransitionSlideInLeft* TransitionSlideInLeft::create(float duration, Scene* incoming) {
    TransitionSlideInLeft* transition = new TransitionSlideInLeft(duration, incoming);
    transition->autorelease();
    return transition;
}

void TransitionSlideInLeft::drawProgress(Renderer& renderer, float progress) {
    drawSlide(renderer, outgoing(), incomingScene(), -Director::instance().winSize().width, progress);
}

}  // namespace engine
