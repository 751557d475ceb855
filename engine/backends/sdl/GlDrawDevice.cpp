/*
 * Draws batches of textured or plain coloured triangles into a window through an OpenGL context
 * that the device owns. create() makes the context, looks up the GL functions and builds two
 * programs over one vertex shader; a frame then runs from beginDrawing() through clearing and
 * drawTriangles to present(). The program, texture, blend mode and scissor last set are remembered
 * to spare repeated GL calls, which works only while changes go through the helpers at the end.
 * beginDrawing() has to come first, since the scissor and readPixels use the size it stores.
 */
#include "sdl/GlDrawDevice.h"

// The prototypes only give the functions' types; each is looked up from the context at run time.
#define GL_GLEXT_PROTOTYPES
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

// clang-format off
// Every GL function this device calls.
#define PELAGOR_GL_FUNCTIONS(X)                                                                       \
    X(glGetString) X(glGetError) X(glGetIntegerv) X(glViewport) X(glScissor) X(glEnable)              \
    X(glDisable) X(glBlendFuncSeparate) X(glClearColor) X(glClear) X(glPixelStorei) X(glGenTextures)  \
    X(glDeleteTextures) X(glBindTexture) X(glTexParameteri) X(glTexImage2D) X(glTexSubImage2D)        \
    X(glCreateShader) X(glShaderSource) X(glCompileShader) X(glGetShaderiv) X(glGetShaderInfoLog)     \
    X(glDeleteShader) X(glCreateProgram) X(glAttachShader) X(glBindAttribLocation) X(glLinkProgram)   \
    X(glGetProgramiv) X(glGetProgramInfoLog) X(glDeleteProgram) X(glUseProgram)                       \
    X(glGetUniformLocation) X(glUniform1i) X(glUniform4f) X(glEnableVertexAttribArray)                \
    X(glVertexAttribPointer) X(glDrawRangeElements) X(glReadPixels)
// clang-format on

struct GlFunctions {
// The pointer types come from the header's prototypes, so a new GL function needs no more than its
// name added to the list.
#define PELAGOR_GL_POINTER(name) decltype(&::name) name = nullptr;
    PELAGOR_GL_FUNCTIONS(PELAGOR_GL_POINTER)
#undef PELAGOR_GL_POINTER

    // The name of the first function the context does not give, or null when it gives them all.
    const char* load() {
// Stops at the first missing name, leaving the later pointers null, which the destructor has to
// allow for.
#define PELAGOR_GL_LOAD(name)                                              \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name)); \
    if (!name)                                                             \
        return #name;
        PELAGOR_GL_FUNCTIONS(PELAGOR_GL_LOAD)
#undef PELAGOR_GL_LOAD
        return nullptr;
    }
};

namespace {

// Where the vertex attributes are bound: SDL_Vertex's position, colour and texture point.
enum Attribute : GLuint { kPosition, kColour, kTexel };

// Window pixels (origin top left) to clip space through toClip: x * scale + offset.
constexpr const char* kVertexShader = R"(#version 120
attribute vec2 position;
attribute vec4 colour;
attribute vec2 texel;
uniform vec4 toClip;
varying vec4 tint;
varying vec2 at;
void main() {
    gl_Position = vec4(position * toClip.xy + toClip.zw, 0.0, 1.0);
    tint = colour;
    at = texel;
})";

constexpr const char* kTexturedShader = R"(#version 120
uniform sampler2D picture;
varying vec4 tint;
varying vec2 at;
void main() {
    gl_FragColor = texture2D(picture, at) * tint;
})";

constexpr const char* kSolidShader = R"(#version 120
varying vec4 tint;
void main() {
    gl_FragColor = tint;
})";

struct GlTexture : DeviceTexture {
    GLuint name = 0;
};

// How GL reads a surface's pixels as they lie in memory.
struct PixelLayout {
    Uint32 format;
    GLenum glFormat;
    GLenum glType;
};
// ARGB8888 is a 32-bit word with alpha on top, which BGRA with the _REV type reads in the
// machine's own byte order. RGBA32 is named by its order in memory, so it is read byte by byte.
constexpr PixelLayout kLayouts[] = {{SDL_PIXELFORMAT_ARGB8888, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
                                    {SDL_PIXELFORMAT_RGBA32, GL_RGBA, GL_UNSIGNED_BYTE}};

const PixelLayout* layoutOf(const SDL_Surface* surface) {
    for (const PixelLayout& layout : kLayouts) {
        if (layout.format == surface->format->format)
            return &layout;
    }
    return nullptr;
}

void flipRows(SDL_Surface* surface) {
    std::vector<Uint8> row(size_t(surface->pitch));
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    // The two ends meet in the middle: of 5 rows, 0 and 4 swap, then 1 and 3, and row 2 stays.
    for (int top = 0, bottom = surface->h - 1; top < bottom; ++top, --bottom) {
        Uint8* a = pixels + top * surface->pitch;
        Uint8* b = pixels + bottom * surface->pitch;
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
}

}  // namespace

std::unique_ptr<GlDrawDevice> GlDrawDevice::create(SDL_Window* window, bool vsync, std::string& why) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        why = SDL_GetError();
        return nullptr;
    }
    // From here the device owns the context, so a failed setUp deletes it on return.
    std::unique_ptr<GlDrawDevice> device(new GlDrawDevice(window, context));
    if (!device->setUp(why))
        return nullptr;
    // Without vsync, or where the driver cannot wait, frames go out at once.
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    return device;
}

GlDrawDevice::GlDrawDevice(SDL_Window* window, SDL_GLContext context)
    : window_(window), context_(context), gl_(std::make_unique<GlFunctions>()) {}

GlDrawDevice::~GlDrawDevice() {
    // The GL calls below act on the current context, which may be another one by now.
    SDL_GL_MakeCurrent(window_, context_);
    // Null when load() stopped before reaching it, as create() also destroys a device that failed
    // to set up.
    if (gl_->glDeleteProgram) {
        gl_->glDeleteProgram(textured_);
        gl_->glDeleteProgram(solid_);
    }
    SDL_GL_DeleteContext(context_);
}

bool GlDrawDevice::setUp(std::string& why) {
    if (const char* missing = gl_->load()) {
        why = std::string("GL gives no ") + missing;
        return false;
    }
    const auto* version = reinterpret_cast<const char*>(gl_->glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    // A version starting with "4.6" gives 46 and passes, and "1.4" gives 14 and is refused. Text
    // that does not start with two numbers is refused too, as with OpenGL ES. The shaders'
    // #version 120 belongs to GL 2.1.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21) {
        why = std::string("GL ") + (version ? version : "of no version") + " is older than 2.1";
        return false;
    }
    textured_ = buildProgram(kTexturedShader, why);
    // Skipped once the first build has failed, so why keeps that error and one test of solid_
    // covers both.
    solid_ = textured_ ? buildProgram(kSolidShader, why) : 0;
    if (!solid_)
        return false;
    // glUniform1i writes to the program in use, so it is selected first. Unit 0 is GL's default
    // and the one bindTexture works on.
    useProgram(textured_);
    gl_->glUniform1i(gl_->glGetUniformLocation(textured_, "picture"), 0);
    gl_->glEnableVertexAttribArray(kPosition);
    gl_->glEnableVertexAttribArray(kColour);
    gl_->glEnableVertexAttribArray(kTexel);
    gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide_);
    gl_->glClearColor(0, 0, 0, 1);
    if (gl_->glGetError() != GL_NO_ERROR) {
        why = "GL failed to set up the drawing state";
        return false;
    }
    return true;
}

// The shared vertex shader linked with this fragment shader; 0 with the compiler's word in why.
GLuint GlDrawDevice::buildProgram(const char* fragmentSource, std::string& why) {
    const GLuint program = gl_->glCreateProgram();
    const struct {
        GLenum kind;
        const char* source;
    } stages[] = {{GL_VERTEX_SHADER, kVertexShader}, {GL_FRAGMENT_SHADER, fragmentSource}};
    char log[512] = "";
    bool compiled = true;
    for (const auto& stage : stages) {
        const GLuint shader = gl_->glCreateShader(stage.kind);
        gl_->glShaderSource(shader, 1, &stage.source, nullptr);
        gl_->glCompileShader(shader);
        GLint ok = GL_FALSE;
        gl_->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        // Keeps the log of the first failure; that of a later stage would overwrite it.
        if (!ok && compiled)
            gl_->glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        compiled = compiled && ok;
        gl_->glAttachShader(program, shader);
        gl_->glDeleteShader(shader);  // goes with the program
    }
    // Locations take effect at link time, so they are bound before it. Both programs get the same
    // ones, which lets drawTriangles set up the arrays the same way for either.
    gl_->glBindAttribLocation(program, kPosition, "position");
    gl_->glBindAttribLocation(program, kColour, "colour");
    gl_->glBindAttribLocation(program, kTexel, "texel");
    gl_->glLinkProgram(program);
    GLint linked = GL_FALSE;
    gl_->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (compiled && !linked)
        gl_->glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (compiled && linked)
        return program;
    gl_->glDeleteProgram(program);
    why = std::string("GL cannot build the shaders: ") + log;
    return 0;
}

bool GlDrawDevice::outputSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return width > 0 && height > 0;
}

bool GlDrawDevice::takesAsItIs(const SDL_Surface* surface) const {
    // A colour key needs a conversion to become alpha, and the pixels of a surface that must be
    // locked cannot be read directly.
    return layoutOf(surface) && !SDL_HasColorKey(const_cast<SDL_Surface*>(surface)) && !SDL_MUSTLOCK(surface);
}

DeviceTexture* GlDrawDevice::createTexture(SDL_Surface* surface, bool linear) {
    if (takesAsItIs(surface))
        return upload(surface, linear);
    // The copy lives until upload returns, which is long enough because GL takes the pixels during
    // the call. pixelFormat() has to name a format in kLayouts, as upload uses the layout without
    // a check.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(surface, pixelFormat(), 0));
    return converted ? upload(converted.get(), linear) : nullptr;
}

// Storage asked for as unsized RGBA from BGRA texels: Mesa then stores B8G8R8A8 whatever the
// later upload's layout, and turns an RGBA picture round as it copies it in.
DeviceTexture* GlDrawDevice::upload(SDL_Surface* surface, bool linear) {
    const PixelLayout* layout = layoutOf(surface);
    while (gl_->glGetError() != GL_NO_ERROR) {
        // Errors left from earlier calls would read as this upload's.
    }
    auto* texture = new GlTexture;
    gl_->glGenTextures(1, &texture->name);
    bindTexture(texture->name);
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete unless the filter is set.
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Keeps linear filtering at an edge from mixing in texels of the opposite side.
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, GL_BGRA,
                      GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // Rows may be padded, and GL wants their length in pixels: a pitch of 128 bytes at 4 bytes a
    // pixel is 32, whatever the width. It goes back to 0 below, or later uploads would inherit it.
    gl_->glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / surface->format->BytesPerPixel);
    gl_->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, surface->w, surface->h, layout->glFormat, layout->glType,
                         surface->pixels);
    gl_->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (gl_->glGetError() != GL_NO_ERROR) {
        destroyTexture(texture);
        SDL_SetError("GL cannot hold a %d x %d picture", surface->w, surface->h);
        return nullptr;
    }
    return texture;
}

void GlDrawDevice::destroyTexture(DeviceTexture* texture) {
    if (!texture)
        return;
    auto* held = static_cast<GlTexture*>(texture);
    // GL unbinds a deleted texture and may hand its name out again. With the old name still
    // remembered, bindTexture would skip binding the new texture.
    if (boundTexture_ == held->name)
        boundTexture_ = 0;
    gl_->glDeleteTextures(1, &held->name);
    delete held;
}

void GlDrawDevice::beginDrawing() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    // GL keeps the viewport and uniforms between frames, so they are set again only after a
    // resize.
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    scissor_ = {0, 0, -1, -1};  // rows count from the bottom: the same rectangle lies elsewhere
    gl_->glViewport(0, 0, width, height);
    // In an 800 x 600 window, x = 800 gives 800 * 2/800 - 1 = 1 and y = 600 gives 600 * -2/600 + 1
    // = -1. The negative y scale turns rows counted downwards into GL's upward y.
    const float toClip[4] = {2.0f / float(width), -2.0f / float(height), -1, 1};
    // Uniforms belong to a program, so each one needs the new values.
    for (GLuint program : {textured_, solid_}) {
        useProgram(program);
        gl_->glUniform4f(gl_->glGetUniformLocation(program, "toClip"), toClip[0], toClip[1], toClip[2],
                         toClip[3]);
    }
}

void GlDrawDevice::clear() {
    // glClear obeys the scissor test, so the test must be off to reach the whole buffer. The next
    // setScissor turns it on again.
    if (scissoring_) {
        gl_->glDisable(GL_SCISSOR_TEST);
        scissoring_ = false;
    }
    gl_->glClear(GL_COLOR_BUFFER_BIT);
}

void GlDrawDevice::fillBlack(const SDL_Rect* rects, int count) {
    for (int i = 0; i < count; ++i) {
        // The scissor confines glClear to this rectangle; the colour is the opaque black set in
        // setUp.
        setScissor(rects[i]);
        gl_->glClear(GL_COLOR_BUFFER_BIT);
    }
}

void GlDrawDevice::drawTriangles(DeviceTexture* texture, SDL_BlendMode blend, const SDL_Rect& clip,
                                 const SDL_Vertex* vertices, int vertexCount, const int* indices,
                                 int indexCount) {
    // With no vertices, vertexCount - 1 below would wrap to a huge unsigned number.
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    useProgram(texture ? textured_ : solid_);
    if (texture)
        bindTexture(static_cast<GlTexture*>(texture)->name);
    setBlend(blend);
    setScissor(clip);
    constexpr GLsizei kStride = sizeof(SDL_Vertex);
    // The arrays are read straight from the caller's memory during the draw call, so they need to
    // last no longer than that. Their address may differ from call to call, so the pointers are
    // set each time.
    gl_->glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, kStride, &vertices->position);
    gl_->glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, &vertices->color);
    gl_->glVertexAttribPointer(kTexel, 2, GL_FLOAT, GL_FALSE, kStride, &vertices->tex_coord);
    // The range spares GL a walk over the indices to find which vertices they use.
    gl_->glDrawRangeElements(GL_TRIANGLES, 0, GLuint(vertexCount - 1), indexCount, GL_UNSIGNED_INT, indices);
}

SurfacePtr GlDrawDevice::readPixels() {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 24, SDL_PIXELFORMAT_RGB24));
    if (!surface)
        return nullptr;
    // SDL pads each row to four bytes, as GL does by default.
    gl_->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // A swap leaves the back buffer undefined, so the frame has to be read before present().
    gl_->glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, surface->pixels);
    if (gl_->glGetError() != GL_NO_ERROR) {
        SDL_SetError("GL cannot read the frame back");
        return nullptr;
    }
    // GL's rows run from the bottom up.
    flipRows(surface.get());
    return surface;
}

void GlDrawDevice::present() {
    SDL_GL_SwapWindow(window_);
}

void GlDrawDevice::useProgram(GLuint program) {
    if (program == program_)
        return;
    gl_->glUseProgram(program);
    program_ = program;
}

void GlDrawDevice::bindTexture(GLuint name) {
    if (name == boundTexture_)
        return;
    gl_->glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
}

// As SDL's renderer blends: the colour by the source's alpha, the alpha kept as coverage.
void GlDrawDevice::setBlend(SDL_BlendMode blend) {
    if (blend == blend_)
        return;
    if (blend == SDL_BLENDMODE_NONE) {
        gl_->glDisable(GL_BLEND);
    } else {
        if (blend_ == SDL_BLENDMODE_NONE || blend_ == SDL_BLENDMODE_INVALID)
            gl_->glEnable(GL_BLEND);
        if (blend == SDL_BLENDMODE_ADD) {
            // Adds the colour scaled by its alpha and leaves the target's alpha alone: 0.4 at
            // alpha 0.5 onto 0.3 gives 0.2 + 0.3 = 0.5.
            gl_->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            // Modes other than none and add end up here. Alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5
            // = 0.75.
            gl_->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    blend_ = blend;
}

// A rectangle in window pixels from the top; GL counts rows from the bottom.
void GlDrawDevice::setScissor(const SDL_Rect& rect) {
    if (!scissoring_) {
        gl_->glEnable(GL_SCISSOR_TEST);
        scissoring_ = true;
    } else if (rect.x == scissor_.x && rect.y == scissor_.y && rect.w == scissor_.w && rect.h == scissor_.h) {
        return;
    }
    // With height_ 600, a rectangle at y = 10 and 100 high starts 600 - 10 - 100 = 490 rows from
    // the bottom.
    gl_->glScissor(rect.x, height_ - rect.y - rect.h, rect.w, rect.h);
    scissor_ = rect;
}

}  // namespace engine
