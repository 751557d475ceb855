// The floor a window costs: an SDL window that clears and presents at 60 frames a second and
// nothing else, through SDL's renderer. bench/window-cost.sh compares the game with it. With
// --pictures N it also draws N full-screen pictures, to price one layer of fill; --own-gl draws
// them the way the game does, through a GL context of its own (sdl/GlDrawDevice).
//
//   pelagor_bare_window [--size WxH] [--seconds S] [--pictures N] [--opaque] [--nearest] [--no-clear]
//                       [--picture-size WxH] [--format rgba|bgra|rgb|565|4444] [--no-depth] [--geometry]
//                       [--own-gl]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sdl/GlDrawDevice.h"

namespace {

struct Options {
    int width = 575;
    int height = 1024;
    double seconds = 10;
    int pictures = 0;
    bool opaque = false;     // draw the pictures without blending
    bool nearest = false;    // sample the pictures without filtering
    bool noClear = false;    // leave the clear out (an opaque picture covers the window)
    int pictureWidth = 480;  // the picture's own size: the game's design screen by default
    int pictureHeight = 854;
    const char* format = "rgba";  // the picture's pixel format as uploaded
    bool noDepth = false;         // ask for a GL context without a depth buffer
    bool geometry = false;  // draw with SDL_RenderGeometry in the game's corner order, not SDL_RenderCopy
    bool ownGl = false;     // draw through the game's own GL context instead of SDL's renderer
};

// The switches that take no value, and the option each sets.
struct Switch {
    const char* name;
    bool Options::*option;
};
constexpr Switch kSwitches[] = {
    {"--opaque", &Options::opaque},    {"--nearest", &Options::nearest},   {"--no-clear", &Options::noClear},
    {"--no-depth", &Options::noDepth}, {"--geometry", &Options::geometry}, {"--own-gl", &Options::ownGl},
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
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2)
                return false;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            options.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--pictures") == 0 && hasValue) {
            options.pictures = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--picture-size") == 0 && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &options.pictureWidth, &options.pictureHeight) != 2)
                return false;
        } else if (std::strcmp(argv[i], "--format") == 0 && hasValue) {
            options.format = argv[++i];
        } else {
            return false;
        }
    }
    return options.width > 0 && options.height > 0 && options.seconds > 0 && options.pictures >= 0;
}

// A full-screen picture with some texture to it, made in RGBA and converted to the format asked.
SDL_Surface* makeSurface(const Options& options) {
    struct Named {
        const char* name;
        Uint32 format;
    };
    constexpr Named kFormats[] = {{"rgba", SDL_PIXELFORMAT_RGBA32},
                                  {"bgra", SDL_PIXELFORMAT_BGRA32},
                                  {"rgb", SDL_PIXELFORMAT_RGB24},
                                  {"565", SDL_PIXELFORMAT_RGB565},
                                  {"4444", SDL_PIXELFORMAT_RGBA4444}};
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    for (const Named& named : kFormats)
        if (std::strcmp(named.name, options.format) == 0)
            format = named.format;
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, options.pictureWidth, options.pictureHeight, 32,
                                                       SDL_PIXELFORMAT_RGBA32);
    if (!rgba || format == SDL_PIXELFORMAT_UNKNOWN)
        return nullptr;
    for (int y = 0; y < rgba->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) row[x] = SDL_MapRGBA(rgba->format, Uint8(x), Uint8(y), 90, 255);
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rgba, format, 0);
    SDL_FreeSurface(rgba);
    return surface;
}

// What a frame is drawn with: SDL's renderer, or the game's own GL context and its picture.
struct Drawing {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::unique_ptr<engine::GlDrawDevice> device;
    engine::DeviceTexture* picture = nullptr;
};

bool openDrawing(SDL_Window* window, const Options& options, Drawing& drawing) {
    std::string why = "no picture";
    if (options.ownGl) {
        drawing.device = engine::GlDrawDevice::create(window, true, why);
    } else {
        drawing.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    }
    if (!drawing.device && !drawing.renderer) {
        std::fprintf(stderr, "bare window: %s\n", options.ownGl ? why.c_str() : SDL_GetError());
        return false;
    }
    SDL_Surface* surface = options.pictures > 0 ? makeSurface(options) : nullptr;
    if (!surface)
        return options.pictures == 0;
    if (drawing.device) {
        drawing.picture = drawing.device->createTexture(surface, !options.nearest);
    } else if ((drawing.texture = SDL_CreateTextureFromSurface(drawing.renderer, surface))) {
        SDL_SetTextureScaleMode(drawing.texture,
                                options.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(drawing.texture, options.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(surface);
    return drawing.picture || drawing.texture;
}

// The game's quads: corners bottom left, bottom right, top left, top right; two triangles
// wound the same way, which llvmpipe can take as one rectangle (SDL_RenderCopy's are not).
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

void drawFrame(Drawing& drawing, const Options& options, const SDL_Vertex (&quad)[4]) {
    if (drawing.device) {
        engine::GlDrawDevice& device = *drawing.device;
        device.beginDrawing();
        if (!options.noClear)
            device.clear();
        const SDL_Rect whole{0, 0, options.width, options.height};
        const SDL_BlendMode blend = options.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        for (int i = 0; i < options.pictures; ++i)
            device.drawTriangles(drawing.picture, blend, whole, quad, 4, kQuadIndices, 6);
        device.present();
        return;
    }
    SDL_SetRenderDrawColor(drawing.renderer, 0, 0, 0, 255);
    if (!options.noClear)
        SDL_RenderClear(drawing.renderer);
    for (int i = 0; i < options.pictures; ++i) {
        if (options.geometry) {
            SDL_RenderGeometry(drawing.renderer, drawing.texture, quad, 4, kQuadIndices, 6);
        } else {
            SDL_RenderCopy(drawing.renderer, drawing.texture, nullptr, nullptr);
        }
    }
    SDL_RenderPresent(drawing.renderer);
}

void closeDrawing(Drawing& drawing) {
    if (drawing.device)
        drawing.device->destroyTexture(drawing.picture);
    drawing.device.reset();
    if (drawing.texture)
        SDL_DestroyTexture(drawing.texture);
    if (drawing.renderer)
        SDL_DestroyRenderer(drawing.renderer);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: %s [--size WxH] [--seconds S] [--pictures N] [--opaque] [--nearest] [--no-clear]"
            " [--picture-size WxH] [--format rgba|bgra|rgb|565|4444] [--no-depth] [--geometry] [--own-gl]\n",
            argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    // The game's own GL context never has a depth buffer.
    if (options.noDepth || options.ownGl)
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // The same window flags as the game's window.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (options.ownGl ? SDL_WINDOW_OPENGL : 0);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    Drawing drawing;
    if (!window || !openDrawing(window, options, drawing)) {
        if (!window)
            std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }

    const float w = float(options.width);
    const float h = float(options.height);
    const SDL_Vertex quad[4] = {{{0, h}, {255, 255, 255, 255}, {0, 1}},
                                {{w, h}, {255, 255, 255, 255}, {1, 1}},
                                {{0, 0}, {255, 255, 255, 255}, {0, 0}},
                                {{w, 0}, {255, 255, 255, 255}, {1, 0}}};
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
        if (now >= end)
            break;
        if (now < nextFrame) {
            SDL_Delay(Uint32((nextFrame - now) * 1000 / frequency));
            continue;
        }
        nextFrame += step;
        if (nextFrame < now)
            nextFrame = now + step;  // fell behind: do not try to catch up
        drawFrame(drawing, options, quad);
        ++frames;
    }
    const double elapsed = double(SDL_GetPerformanceCounter() - start) / double(frequency);
    SDL_RendererInfo info{};
    const char* name = drawing.device                                      ? drawing.device->name()
                       : SDL_GetRendererInfo(drawing.renderer, &info) == 0 ? info.name
                                                                           : "?";
    std::printf("bare window: %s, %d x %d, %d pictures, %ld frames in %.2f s (%.1f fps)\n", name,
                options.width, options.height, options.pictures, frames, elapsed, double(frames) / elapsed);
    closeDrawing(drawing);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
