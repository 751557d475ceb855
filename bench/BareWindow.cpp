// The floor a window costs: an SDL window that clears and presents at 60 frames a second and
// nothing else, made the way the game makes its own. bench/window-cost.sh compares the game
// with it. With --pictures N it also draws N full-screen pictures, to price one layer of fill.
//
//   pelagor_bare_window [--size WxH] [--seconds S] [--pictures N] [--opaque]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Options {
    int width = 575;
    int height = 1024;
    double seconds = 10;
    int pictures = 0;
    bool opaque = false;  // draw the pictures without blending
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return false;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            options.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--pictures") == 0 && hasValue) {
            options.pictures = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--opaque") == 0) {
            options.opaque = true;
        } else {
            return false;
        }
    }
    return options.width > 0 && options.height > 0 && options.seconds > 0 && options.pictures >= 0;
}

// A full-screen picture with some texture to it, the size of the design screen.
SDL_Texture* makePicture(SDL_Renderer* renderer) {
    constexpr int kWidth = 480;
    constexpr int kHeight = 854;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kWidth; ++x) row[x] = SDL_MapRGBA(surface->format, Uint8(x), Uint8(y), 90, 255);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--size WxH] [--seconds S] [--pictures N] [--opaque]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    // The same window and renderer flags as the game's window.
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* picture = options.pictures > 0 ? makePicture(renderer) : nullptr;
    if (picture) SDL_SetTextureBlendMode(picture, options.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 step = frequency / 60;
    const Uint64 end = start + Uint64(options.seconds * double(frequency));
    Uint64 nextFrame = start;
    long frames = 0;
    for (bool quit = false; !quit;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) quit |= event.type == SDL_QUIT;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= end) break;
        if (now < nextFrame) {
            SDL_Delay(Uint32((nextFrame - now) * 1000 / frequency));
            continue;
        }
        nextFrame += step;
        if (nextFrame < now) nextFrame = now + step;  // fell behind: do not try to catch up
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < options.pictures && picture; ++i) SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ++frames;
    }
    const double elapsed = double(SDL_GetPerformanceCounter() - start) / double(frequency);
    std::printf("bare window: %d x %d, %d pictures, %ld frames in %.2f s (%.1f fps)\n", options.width,
                options.height, options.pictures, frames, elapsed, double(frames) / elapsed);
    if (picture) SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
