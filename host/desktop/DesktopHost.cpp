#include "DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "DataFolderClaim.h"
#include "HostSetup.h"
#include "InputScript.h"
#include "MessageDialog.h"
#include "NativeBridge.h"
#include "QuitSignals.h"
#include "ScriptedDevices.h"
#include "SessionInputs.h"
#include "Snapshot.h"
#include "WindowIcon.h"
#include "WindowPlacement.h"
#include "app/GameShape.h"
#include "app/Screens.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Touch.h"
#include "sdl/FixedStepClock.h"
#include "sdl/GameControls.h"
#include "sdl/SdlAudioBackend.h"
#include "sdl/SdlInput.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlWindow.h"

namespace {

constexpr double kStepSeconds = 1.0 / 60;
// Behind by more than this many steps, the rest of the backlog is dropped instead of run.
constexpr int kMaxStepsPerRender = 5;
constexpr Uint32 kMinimisedWaitMs = 100;
constexpr engine::Size kDesignSize{game_shape::kDesignWidth, game_shape::kDesignHeight};
constexpr int kNoWindowStatus = 2;
constexpr const char* kLastRunFile = "last-run.rec";

std::string timestampedScreenshotPath() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return engine::FileUtils::instance().writableDir() + "/screenshot-" + stamp + "-" +
           std::to_string(SDL_GetTicks() % 1000) + ".png";
}

// One run of the game in a window: the backends, the script and the fixed-step loop.
class DesktopSession {
  public:
    DesktopSession(const HostOptions& options, engine::SdlWindow& window, std::vector<ScriptEvent> events,
                   SessionInputs& inputs);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Launch the game and run it until quit; returns the exit status.
    int run();
    long framesRun() const { return frame_; }

  private:
    void handleEvents();
    void handleWindowEvent(const SDL_WindowEvent& event);
    bool handleHostKey(const SDL_KeyboardEvent& key);
    void runFrame();
    void waitForFrame();
    void syncFrameSize();
    void redraw();
    void step(bool draw);
    void loseFocus();
    void resetClock();
    void goToBackground();
    void comeToForeground();
    void restoreDrawing();
    bool saveScreenshot(const std::string& path);

    engine::SdlWindow& window_;
    engine::SdlRenderer renderer_;
    engine::SdlInput input_;
    engine::GameControls controls_;
    ScriptedDevices devices_;
    SnapshotWriter snapshots_;
    ScriptPlayer script_;
    SessionInputs& inputs_;
    long frame_ = 0;
    bool quit_ = false;
    bool minimised_ = false;
    bool scriptFailed_ = false;
    int startLevel_ = -1;
    engine::FixedStepClock clock_{kStepSeconds, kMaxStepsPerRender};
    Uint64 lastCounter_ = 0;
    double frameSeconds_ = 0;  // > 0: frames drawn at this interval, not the display's
    Uint64 nextFrame_ = 0;
    engine::Size drawnSize_;  // the drawing size the view was last given

  public:
    // The size the window last had as a window (fullscreen keeps it for later).
    engine::Size windowedSize;
};

DesktopSession::DesktopSession(const HostOptions& options, engine::SdlWindow& window,
                               std::vector<ScriptEvent> events, SessionInputs& inputs)
    : window_(window),
      renderer_(window.renderer()),
      script_(
          std::move(events),
          {.snapshot =
               [this](const ScriptEvent& event) {
                   scriptFailed_ |= !snapshots_.writeSnapshot(event.path, frame_);
               },
           .screenshot = [this](const ScriptEvent& event) { scriptFailed_ |= !saveScreenshot(event.path); },
           .quit = [this] { quit_ = true; },
           .device =
               [this](const ScriptEvent& event) {
                   scriptFailed_ |= !devices_.apply(event, window_.window());
               }}),
      inputs_(inputs) {
    engine::Director::instance().setRenderer(&renderer_);
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlAudioBackend>());
    registerHostMethods(options.soundOn, [this] { quit_ = true; });
    startLevel_ = options.startLevel;
    // Any window shape shows the whole portrait screen, with bars.
    engine::View::shared().setLetterbox(true);
    // No system dialog here: the message box is the game's own.
    MessageDialog::install();
    if (options.frameRate > 0)
        frameSeconds_ = 1.0 / options.frameRate;
    windowedSize = window.windowSize();
}

DesktopSession::~DesktopSession() {
    engine::setMessageBoxHandler({});
    engine::Director::instance().setRenderer(nullptr);
    // Closes the audio device before SDL shuts down.
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingAudioBackend>());
}

int DesktopSession::run() {
    const engine::Size pixels = window_.pixelSize();
    pelagor::nativeInit(int(pixels.width), int(pixels.height));
    if (startLevel_ >= 0)
        Screens::startLevel(startLevel_);
    resetClock();
    while (!quit_) {
        handleEvents();
        if (quit_)
            break;
        if (minimised_) {
            SDL_WaitEventTimeout(nullptr, kMinimisedWaitMs);
            continue;
        }
        runFrame();
    }
    return scriptFailed_ ? 1 : 0;
}

void DesktopSession::handleEvents() {
    if (quitSignalled())
        quit_ = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(event.window);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                restoreDrawing();
                break;
            case SDL_KEYDOWN:
                if (!handleHostKey(event.key) && !inputs_.ownsInput() && !controls_.handleEvent(event))
                    input_.handleEvent(event);
                break;
            default:
                // While a replay or the autopilot plays, the player's hands would change the session.
                if (!inputs_.ownsInput() && !controls_.handleEvent(event))
                    input_.handleEvent(event);
                break;
        }
    }
}

void DesktopSession::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window_.keepWithinLimit();
            syncFrameSize();
            if (!window_.isFullscreen())
                windowedSize = window_.windowSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            loseFocus();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            goToBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            comeToForeground();
            break;
        default:
            break;
    }
}

bool DesktopSession::handleHostKey(const SDL_KeyboardEvent& key) {
    if (key.repeat)
        return false;
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_F11 || (code == SDLK_RETURN && (key.keysym.mod & KMOD_ALT))) {
        window_.toggleFullscreen();
        return true;
    }
    if (code == SDLK_F12) {
        saveScreenshot(timestampedScreenshotPath());
        return true;
    }
    return false;
}

// Fixed steps paced to real time; only the last step of a catch-up is drawn.
void DesktopSession::runFrame() {
    if (frameSeconds_ > 0)
        waitForFrame();
    syncFrameSize();
    const Uint64 now = SDL_GetPerformanceCounter();
    const int due = clock_.advance(double(now - lastCounter_) / double(SDL_GetPerformanceFrequency()));
    lastCounter_ = now;
    if (due == 0) {
        // At a set frame rate a frame without a step still shows; otherwise wait for the step.
        if (frameSeconds_ > 0)
            redraw();
        else
            SDL_Delay(Uint32(clock_.untilNextStep() * 1000));
        return;
    }
    for (int i = 0; i < due && !quit_; ++i) {
        // Input is taken before every step, not once a frame: a key pressed during a
        // catch-up counts from the next step, at any frame rate.
        if (i > 0)
            handleEvents();
        step(i == due - 1);
    }
}

// Not every window system reports every size change (a window made fullscreen before it was
// shown may never hear of it), so the drawing size is checked each frame.
void DesktopSession::syncFrameSize() {
    const engine::Size pixels = window_.pixelSize();
    if (pixels == drawnSize_)
        return;
    drawnSize_ = pixels;
    engine::View::shared().setFrameSize(pixels);
}

void DesktopSession::waitForFrame() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (nextFrame_ > now)
        SDL_Delay(Uint32((nextFrame_ - now) * 1000 / frequency));
    // Late frames do not make the next ones early.
    nextFrame_ =
        std::max(nextFrame_, SDL_GetPerformanceCounter()) + Uint64(frameSeconds_ * double(frequency));
}

void DesktopSession::redraw() {
    renderer_.beginFrame();
    if (engine::Scene* scene = engine::Director::instance().runningScene())
        scene->visit(renderer_, engine::Transform{});
    renderer_.endFrame();
}

void DesktopSession::step(bool draw) {
    // A replay ends where its recording ended.
    if (inputs_.replaying() && frame_ >= inputs_.replayFrames())
        quit_ = true;
    inputs_.beforeStep(frame_);
    script_.applyFrame(frame_);
    if (quit_)
        return;
    // Keys and sticks steer once per game step, so the speed is the same at any frame rate.
    controls_.step(float(kStepSeconds));
    engine::Director::instance().mainLoop(float(kStepSeconds), draw);
    ++frame_;
}

void DesktopSession::resetClock() {
    lastCounter_ = SDL_GetPerformanceCounter();
    clock_.reset();
}

// Alt+Tab or a click elsewhere: nothing stays held, and a battle pauses as its button would.
void DesktopSession::loseFocus() {
    controls_.releaseAll();
    input_.cancelTouch();
    engine::KeyDispatcher::instance().command(engine::KeyCommand::Pause);
}

void DesktopSession::goToBackground() {
    if (minimised_)
        return;
    minimised_ = true;
    input_.cancelTouch();
    SessionRecorder::noteLifecycle(true);
    pelagor::enterBackground();
}

void DesktopSession::comeToForeground() {
    if (!minimised_)
        return;
    minimised_ = false;
    SessionRecorder::noteLifecycle(false);
    pelagor::enterForeground();
    // Time spent minimised (and in the game's foreground pause) is not game time.
    resetClock();
}

// The drawing context was lost: tell the game as the Android renderer would.
void DesktopSession::restoreDrawing() {
    const engine::Size pixels = window_.pixelSize();
    engine::View::shared().setFrameSize(pixels);
    pelagor::nativeInit(int(pixels.width), int(pixels.height));
}

bool DesktopSession::saveScreenshot(const std::string& path) {
    // Draw the scene as it stands now, so the picture shows exactly the state reached so far.
    renderer_.beginFrame();
    if (engine::Scene* scene = engine::Director::instance().runningScene()) {
        scene->visit(renderer_, engine::Transform{});
    }
    if (!renderer_.saveScreenshot(path))
        return false;
    engine::log("screenshot: saved \"%s\"", path.c_str());
    return true;
}

}  // namespace

int runDesktopHost(const HostOptions& given) {
    catchQuitSignals();
    HostOptions options = given;
    std::vector<ScriptEvent> events;
    if (!loadScriptFile(options.script, events))
        return kNoWindowStatus;
    SessionInputs inputs;
    if (!inputs.prepare(options, events))
        return kNoWindowStatus;
    if (options.readOnly) {
        std::fprintf(stderr, "pelagor: --read-only is for --headless runs; a window keeps its own files\n");
        return kNoWindowStatus;
    }
    if (!applyPathOptions(options))
        return kNoWindowStatus;
    if (claimDataFolder(options) == FolderClaim::Refused) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Pelagor", kAlreadyRunning, nullptr);
        return kNoWindowStatus;
    }
    applyLanguageOptions(options);
    applyDifficultyOption(options);
    const std::string dataDir = engine::FileUtils::instance().writableDir();
    const WindowPlacement remembered = loadWindowPlacement(dataDir).value_or(WindowPlacement{});
    std::string error;
    std::unique_ptr<engine::SdlWindow> window =
        engine::SdlWindow::open("Pelagor", kDesignSize,
                                {.vsync = options.vsync,
                                 .fullscreen = options.fullscreen || remembered.fullscreen,
                                 .size = {float(remembered.width), float(remembered.height)}},
                                error);
    if (!window) {
        std::fprintf(stderr,
                     "pelagor: cannot open a window (%s)\n"
                     "pelagor: with no display, run it with --headless, or under a virtual display: "
                     "xvfb-run build/pelagor\n",
                     error.c_str());
        return kNoWindowStatus;
    }
    window->setIcon(kWindowIconPng, kWindowIconPngSize);
    int status = 0;
    {
        // The last run's input is always kept, so a session worth seeing again can be replayed.
        const std::string lastRun = engine::FileUtils::instance().writableDir() + "/" + kLastRunFile;
        inputs.start(options, !options.record.empty() ? options.record : (inputs.replaying() ? "" : lastRun));
        DesktopSession session(options, *window, std::move(events), inputs);
        status = session.run();
        if (!inputs.finish(session.framesRun()) && status == 0)
            status = 1;
        const engine::Size windowed = session.windowedSize;
        saveWindowPlacement(dataDir,
                            {.width = int(windowed.width > 0 ? windowed.width : remembered.width),
                             .height = int(windowed.height > 0 ? windowed.height : remembered.height),
                             .fullscreen = window->isFullscreen()});
    }
    window.reset();
    SDL_Quit();
    return status;
}
