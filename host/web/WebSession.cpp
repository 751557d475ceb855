#include "WebSession.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "HostSetup.h"
#include "MessageDialog.h"
#include "NativeBridge.h"
#include "PilotInput.h"
#include "app/Screens.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "sdl/SdlAudioBackend.h"

namespace {

constexpr double kStepSeconds = 1.0 / 60;
// Behind by more than this many steps (a stalled tab), the rest of the backlog is dropped.
constexpr int kMaxStepsPerFrame = 5;
// Frame times kept between two reads: ten minutes of frames.
constexpr size_t kMaxFrameTimes = 36000;

double nowSeconds() {
    return emscripten_get_now() / 1000;
}

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* session) {
    static_cast<WebSession*>(session)->setVisibleFromPage(!event->hidden);
    return EM_FALSE;
}

}  // namespace

WebSession::WebSession(SDL_Renderer* renderer, int startLevel, bool autopilot)
    : sdlRenderer_(renderer),
      renderer_(renderer),
      clock_(kStepSeconds, kMaxStepsPerFrame),
      startLevel_(startLevel) {
    if (autopilot)
        autopilot_ = std::make_unique<pilot::Autopilot>(pilot::Style::Careful, feedPilotInput);
}

void WebSession::start() {
    engine::Director::instance().setRenderer(&renderer_);
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlAudioBackend>());
    // The page has no sound switch of its own: the game's options decide.
    registerHostMethods(true, [this] { quit(); });
    // A page has no system dialog that fits the game: the message box is the game's own.
    MessageDialog::install();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibilityChange);

    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &width, &height);
    pelagor::nativeInit(width, height);
    if (startLevel_ >= 0)
        Screens::startLevel(startLevel_);
    resetClock();
    emscripten_set_main_loop_arg(frameCallback, this, 0, EM_FALSE);
}

void WebSession::play() {
    if (!quit_)
        return;
    quit_ = false;
    // As a phone would relaunch the game: a fresh start menu over the progress it saved.
    Screens::relaunch();
    pelagor::enterForeground();
    resetClock();
}

void WebSession::resize() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &width, &height) != 0)
        return;
    engine::View::shared().setFrameSize({float(width), float(height)});
    SDL_RenderSetViewport(sdlRenderer_, nullptr);
}

FrameTimes WebSession::takeFrameTimes() {
    FrameTimes times;
    times.swap(frameTimes_);
    return times;
}

void WebSession::frameCallback(void* session) {
    static_cast<WebSession*>(session)->frame();
}

void WebSession::frame() {
    handleEvents();
    if (quit_ || hidden_)
        return;
    runDueSteps();
}

void WebSession::handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
            // The WebGL context was lost and restored: tell the game as the phone's renderer would.
            int width = 0;
            int height = 0;
            SDL_GetRendererOutputSize(sdlRenderer_, &width, &height);
            pelagor::nativeInit(width, height);
        } else if (!quit_ && !autopilot_) {
            // While the autopilot plays, the player's hands would fight it. Keys and pads go
            // through the same controls as on the desktop.
            if (!controls_.handleEvent(event))
                input_.handleEvent(event);
        }
    }
}

// Fixed steps paced to the page's clock; only the last step of a catch-up is drawn.
void WebSession::runDueSteps() {
    const double now = nowSeconds();
    const int due = clock_.advance(now - lastSeconds_);
    lastSeconds_ = now;
    if (due == 0)
        return;
    const double started = emscripten_get_now();
    for (int i = 0; i < due && !quit_; ++i) step(i == due - 1);
    if (frameTimes_.size() < kMaxFrameTimes)
        frameTimes_.push_back(float(emscripten_get_now() - started));
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        EM_ASM({
            if (Module.onFirstFrame)
                Module.onFirstFrame();
        });
    }
}

void WebSession::step(bool draw) {
    if (autopilot_)
        autopilot_->beforeFrame(frame_);
    // Keys and sticks steer once per game step, so the speed is the same at any frame rate.
    controls_.step(float(kStepSeconds));
    engine::Director::instance().mainLoop(float(kStepSeconds), draw);
    ++frame_;
}

// A page cannot end its process: the game stops where a phone would close it, and the page
// offers to start again.
void WebSession::quit() {
    if (quit_)
        return;
    stopPlaying();
    engine::log("web: the player quit; the page offers to start again");
    EM_ASM({
        if (Module.onGameQuit)
            Module.onGameQuit();
    });
}

void WebSession::handOver() {
    engine::KeyValueStore::instance().setReadOnly(true);
    if (quit_)
        return;
    stopPlaying();
    engine::log("web: another tab took the saved progress over; this one stops");
}

void WebSession::stopPlaying() {
    quit_ = true;
    input_.cancelTouch();
    controls_.releaseAll();
    if (!hidden_)
        pelagor::enterBackground();
}

void WebSession::setVisibleFromPage(bool visible) {
    if (visible == !hidden_)
        return;
    hidden_ = !visible;
    if (quit_)
        return;
    if (hidden_) {
        input_.cancelTouch();
        controls_.releaseAll();
        pelagor::enterBackground();
    } else {
        pelagor::enterForeground();
        // Time spent hidden is not game time.
        resetClock();
    }
}

void WebSession::resetClock() {
    lastSeconds_ = nowSeconds();
    clock_.reset();
}
