#pragma once
// The game in a browser page: the frame loop as the page's animation callback, in fixed 1/60 s
// steps; page visibility as background and foreground; quit as a return to the start screen.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "Snapshot.h"
#include "sdl/FixedStepClock.h"
#include "sdl/GameControls.h"
#include "sdl/SdlInput.h"
#include "sdl/SdlRenderer.h"

// Time spent on each drawn frame (game steps, drawing and presenting) in milliseconds, for the
// page's measurements.
using FrameTimes = std::vector<float>;

class WebSession {
  public:
    // startLevel >= 0 opens that level's battle at once; autopilot lets the careful pilot play.
    WebSession(SDL_Renderer* renderer, int startLevel, bool autopilot);
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // Launch the game and hand the frame loop to the browser; returns at once.
    void start();
    // The player tapped the page's start button: after a quit, the game starts over at its menu.
    void play();
    // The running game as JSON (shared state and scene tree), for the page's tests.
    std::string snapshot() { return snapshots_.takeSnapshot(frame_); }
    // Drawn-frame times since the last call.
    FrameTimes takeFrameTimes();
    // The page was hidden or shown again: background and foreground.
    void setVisibleFromPage(bool visible);
    // Another tab takes the saved progress over: this one stops as at a quit and never saves
    // again (the page offers to reload instead of to play).
    void handOver();
    // The canvas has new pixels: the game draws its design over all of them.
    void resize();

  private:
    static void frameCallback(void* session);
    void frame();
    void handleEvents();
    void runDueSteps();
    void step(bool draw);
    void quit();
    void stopPlaying();
    void resetClock();

    SDL_Renderer* sdlRenderer_;
    engine::SdlRenderer renderer_;
    engine::SdlInput input_;
    engine::GameControls controls_;
    SnapshotWriter snapshots_;
    engine::FixedStepClock clock_;
    int startLevel_;
    long frame_ = 0;
    double lastSeconds_ = 0;
    bool hidden_ = false;
    bool quit_ = false;
    bool firstFrameShown_ = false;
    FrameTimes frameTimes_;
    std::unique_ptr<pilot::Autopilot> autopilot_;
};
