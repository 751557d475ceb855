// The floor a window costs: an SDL window that clears and presents at 60 frames a second and
// nothing else, made the way the game makes its own. bench/window-cost.sh compares the game
// with it. With --pictures N it also draws N full-screen pictures, to price one layer of fill.
//
//   pelagor_bare_window [--size WxH] [--seconds S] [--pictures N] [--opaque] [--nearest] [--no-clear]
//                       [--picture-size WxH] [--format rgba|bgra|rgb|565|4444] [--no-depth] [--geometry]
//                       [--bgra-storage]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdl/TextureUpload.h"

namespace {

struct Options {
    int width = 575;
    int height = 1024;
    double seconds = 10;
    int pictures = 0;
    bool opaque = false;  // draw the pictures without blending
    bool nearest = false;  // sample the pictures without filtering
    bool noClear = false;  // leave the clear out (an opaque picture covers the window)
    int pictureWidth = 480;  // the picture's own size: the game's design screen by default
    int pictureHeight = 854;
    const char* format = "rgba";  // the picture's pixel format as uploaded
    bool noDepth = false;  // ask for a GL context without a depth buffer
    bool geometry = false;  // draw with SDL_RenderGeometry in the game's corner order, not SDL_RenderCopy
    bool bgraStorage = false;  // store the picture the way the game does (sdl/TextureUpload)
};

// The switches that take no value, and the option each sets.
struct Switch {
    const char* name;
    bool Options::*option;
};
constexpr Switch kSwitches[] = {
    {"--opaque", &Options::opaque},   {"--nearest", &Options::nearest},
    {"--no-clear", &Options::noClear}, {"--no-depth", &Options::noDepth},
    {"--geometry", &Options::geometry}, {"--bgra-storage", &Options::bgraStorage},
};

bool parseSwitch(const char* argument, Options& options) {
    for (const Switch& entry : kSwitches) {
        if (std::strcmp(argument, entry.name) == 0) {
            options.*entry.option = true;
            return true;
        }
    }
    return false;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (parseSwitch(argv[i], options))
            continue;
        if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return false;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            options.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--pictures") == 0 && hasValue) {
            options.pictures = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--picture-size") == 0 && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &options.pictureWidth, &options.pictureHeight) != 2) return false;
        } else if (std::strcmp(argv[i], "--format") == 0 && hasValue) {
            options.format = argv[++i];
        } else {
            return false;
        }
    }
    return options.width > 0 && options.height > 0 && options.seconds > 0 && options.pictures >= 0;
}

// A full-screen picture with some texture to it, made in RGBA and uploaded in the format asked.
SDL_Texture* makePicture(SDL_Renderer* renderer, const Options& options) {
    struct Named { const char* name; Uint32 format; };
    constexpr Named kFormats[] = {{"rgba", SDL_PIXELFORMAT_RGBA32}, {"bgra", SDL_PIXELFORMAT_BGRA32}, {"rgb", SDL_PIXELFORMAT_RGB24},
                                  {"565", SDL_PIXELFORMAT_RGB565}, {"4444", SDL_PIXELFORMAT_RGBA4444}};
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    for (const Named& named : kFormats) if (std::strcmp(named.name, options.format) == 0) format = named.format;
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, options.pictureWidth, options.pictureHeight, 32,
                                                       SDL_PIXELFORMAT_RGBA32);
    if (!rgba || format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
    for (int y = 0; y < rgba->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) row[x] = SDL_MapRGBA(rgba->format, Uint8(x), Uint8(y), 90, 255);
    }
    const engine::TextureUpload upload(renderer);
    if (options.bgraStorage) format = upload.pixelFormat();
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rgba, format, 0);
    SDL_FreeSurface(rgba);
    if (!surface) return nullptr;
    SDL_Texture* texture = options.bgraStorage ? upload.create(surface) : SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureScaleMode(texture, options.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--size WxH] [--seconds S] [--pictures N] [--opaque] [--nearest] [--no-clear]"
                     " [--picture-size WxH] [--format rgba|bgra|rgb|565|4444] [--no-depth] [--geometry] [--bgra-storage]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    if (options.noDepth) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // The same window and renderer flags as the game's window.
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    SDL_Texture* picture = options.pictures > 0 ? makePicture(renderer, options) : nullptr;
    if (picture) SDL_SetTextureBlendMode(picture, options.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);

    // The game's quads: corners bottom left, bottom right, top left, top right; two triangles
    // wound the same way, which llvmpipe can take as one rectangle (SDL_RenderCopy's are not).
    const float w = float(options.width);
    const float h = float(options.height);
    const SDL_Vertex quad[4] = {{{0, h}, {255, 255, 255, 255}, {0, 1}}, {{w, h}, {255, 255, 255, 255}, {1, 1}},
                                {{0, 0}, {255, 255, 255, 255}, {0, 0}}, {{w, 0}, {255, 255, 255, 255}, {1, 0}}};
    constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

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
        if (!options.noClear) SDL_RenderClear(renderer);
        for (int i = 0; i < options.pictures && picture; ++i) {
            if (options.geometry) {
                SDL_RenderGeometry(renderer, picture, quad, 4, kQuadIndices, 6);
            } else {
                SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            }
        }
        SDL_RenderPresent(renderer);
        ++frames;
    }
    const double elapsed = double(SDL_GetPerformanceCounter() - start) / double(frequency);
    std::printf("bare window: %s, %d x %d, %d pictures, %ld frames in %.2f s (%.1f fps)\n", info.name, options.width,
                options.height, options.pictures, frames, elapsed, double(frames) / elapsed);
    if (picture) SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
