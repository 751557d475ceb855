// The browser build's entry: opens the canvas, points the engine at the packed resources and the
// IndexedDB data folder, and starts the session. Functions for the page follow.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "HostSetup.h"
#include "WebLanguage.h"
#include "WebSession.h"
#include "WebStorage.h"
#include "app/GameShape.h"
#include "engine/Log.h"
#include "sdl/SdlWindow.h"

namespace {

constexpr engine::Size kDesignSize{game_shape::kDesignWidth, game_shape::kDesignHeight};
// Sharp at a 3x phone's pixel ratio (2.44 times the design); more costs fill rate for no gain.
constexpr float kMaxDesignScale = 3;

WebSession* session = nullptr;
SDL_Window* window = nullptr;
std::string lastSnapshot;

// The canvas's pixels: the design's proportions fitted to the page's device pixels.
engine::Size canvasPixelSize() {
    const engine::Size page{
        float(EM_ASM_DOUBLE({ return window.innerWidth * (window.devicePixelRatio || 1); })),
        float(EM_ASM_DOUBLE({ return window.innerHeight * (window.devicePixelRatio || 1); }))};
    const engine::Size limit{kDesignSize.width * kMaxDesignScale, kDesignSize.height * kMaxDesignScale};
    return engine::fitToDisplay(kDesignSize,
                                {std::min(page.width, limit.width), std::min(page.height, limit.height)});
}

}  // namespace

int main(int argc, char** argv) {
    // The page's console shows the game's warnings and errors, not its running commentary.
    engine::setTraceToStderr(false);
    HostOptions options;
    options.resources = "/Resources";
    options.dataDir = kWebDataDir;
    // The page's address as options: ?level=, ?lang= and ?autopilot. Without --language the
    // browser's language (emscripten's LANG) decides on a first visit, as a phone's locale would.
    // A page with a wrong address still plays.
    const std::vector<std::string> refusals =
        parseCommandLine({argv + std::min(argc, 1), argv + argc}, options, Host::Web);
    for (const std::string& refusal : refusals)
        std::fprintf(stderr, "pelagor: %s; starting without it\n", refusal.c_str());
    // Says why itself when the packed resources or the data folder are not usable.
    if (!applyPathOptions(options))
        return 1;
    applyLanguageOptions(options);
    applyDifficultyOption(options);
    fetchPicturesOnEveryLanguageSwitch();
    syncSavesAfterEveryFlush();

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pelagor: no video in this browser (%s)\n", SDL_GetError());
        return 1;
    }
    const engine::Size size = canvasPixelSize();
    window = SDL_CreateWindow("Pelagor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, int(size.width),
                              int(size.height), 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "pelagor: cannot draw on the page (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        std::printf("web: canvas %d x %d, renderer \"%s\"\n", int(size.width), int(size.height), info.name);

    // Lives as long as the page: the browser calls its frames after main returns.
    session = new WebSession(renderer, options.startLevel, options.autopilot);
    session->start();
    // The page guessed the language before the start; should the game differ, it asks now.
    askForPicturesOfTheLanguage();
    return 0;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void pelagor_web_play() {
    if (session)
        session->play();
}

// The page's save lock went to another tab.
EMSCRIPTEN_KEEPALIVE void pelagor_web_hand_over() {
    if (session)
        session->handOver();
}

// The page was resized or turned: the canvas's pixels follow, so the picture stays sharp.
EMSCRIPTEN_KEEPALIVE void pelagor_web_resize() {
    if (!session || !window)
        return;
    const engine::Size size = canvasPixelSize();
    SDL_SetWindowSize(window, int(size.width), int(size.height));
    session->resize();
}

EMSCRIPTEN_KEEPALIVE const char* pelagor_web_snapshot() {
    lastSnapshot = session ? session->snapshot() : "null";
    return lastSnapshot.c_str();
}

// "frames meanMs medianMs p99Ms worstMs" of the frames drawn since the last call.
EMSCRIPTEN_KEEPALIVE const char* pelagor_web_frame_stats() {
    static char text[128];
    FrameTimes times = session ? session->takeFrameTimes() : FrameTimes{};
    if (times.empty())
        return "0 0 0 0 0";
    double total = 0;
    for (float ms : times) total += ms;
    std::sort(times.begin(), times.end());
    const auto at = [&times](double share) {
        return times[std::min(times.size() - 1, size_t(share * double(times.size())))];
    };
    std::snprintf(text, sizeof text, "%zu %.3f %.3f %.3f %.3f", times.size(), total / double(times.size()),
                  at(0.5), at(0.99), times.back());
    return text;
}

}  // extern "C"
