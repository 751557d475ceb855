#pragma once
// The director runs scenes frame by frame; the view maps the design area onto the window.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"

namespace engine {

class Scene;

// How the design area is fitted to the window.
enum class ResolutionPolicy {
    ExactFit,  // stretch to fill the window; x and y scale independently
};

// The drawing surface: its size in pixels and the design area stretched over it.
class View {
  public:
    static View& shared();

    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size frameSize() const { return frameSize_; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size designSize() const { return designSize_; }
    // A host whose window can take any shape keeps the design proportions whatever the game
    // asked: the largest fit, centred, with bars on the other sides.
    void setLetterbox(bool letterbox) { letterbox_ = letterbox; }
    bool letterbox() const { return letterbox_; }
    // Where the design area lands in the window, in pixels (origin top left).
    Rect viewport() const;
    // Pixels per design point along x and y.
    float scaleX() const;
    float scaleY() const;
    // Convert a window pixel (origin top left) to design points (origin bottom left).
    Vec2 pixelToDesign(Vec2 pixel) const;

  private:
    Size frameSize_{480, 854};
    Size designSize_{480, 854};
    bool letterbox_ = false;
};

// Runs the current scene: timers, actions, drawing, scene changes, pause and the frame loop.
class Director {
  public:
    static Director& instance();

    // The view the game draws into; null until the application attaches it.
    View* view() const { return view_; }
    void setView(View* view) { view_ = view; }

    // The design size (the game's coordinate space).
    Size winSize() const;

    // Seconds between frames that the host loop should keep.
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }

    // Show the first scene at once.
    void runWithScene(Scene* scene);
    // Show another scene from the next frame on (a transition scene animates the change).
    void replaceScene(Scene* scene);
    // The scene shown now.
    Scene* runningScene() const { return running_.get(); }

    // Freeze or thaw every timer, update and action; touches are still delivered.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Stop or restart the frame loop entirely (background and foreground).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Run one frame of dt seconds: actions and timers (unless paused), pending scene change,
    // drawing, and the auto-release pool. Without draw the scene is not drawn at all: hosts
    // catching up on missed steps show only the last one, and runs nobody watches skip it.
    void mainLoop(float dt, bool draw = true);

    // The renderer frames are drawn with (not owned; a null renderer by default).
    void setRenderer(Renderer* renderer);
    Renderer& renderer() const { return *renderer_; }

    // Drop textures and drawing state after the drawing context was lost; they load again on use.
    void reloadDrawingResources();
    // Pictures nothing draws any more go at the end of this frame, as when a scene ends: for a
    // part of a screen that is over for good while the screen goes on.
    void dropUnusedPictures() { picturesMayBeUnused_ = true; }

    // Frames run so far.
    unsigned long frameCount() const { return frames_; }

    // Call back once after this many seconds of frames, paused or not: for delays that are
    // about the device (audio coming back), not game time, without blocking the frame loop.
    void runAfter(float seconds, std::function<void()> callback);

    // Drop every scene and reset timers, actions and input (tests only).
    void resetForTests();

  private:
    friend class TransitionScene;
    void switchToNextScene();
    // A transition hands over its incoming scene when it ends.
    void finishTransition(Scene* incoming);
    void runDueCalls(float dt);

    struct DelayedCall {
        float secondsLeft;
        std::function<void()> callback;
    };
    std::vector<DelayedCall> delayedCalls_;

    View* view_ = nullptr;
    double animationInterval_ = 1.0 / 60;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool paused_ = false;
    bool animating_ = true;
    bool picturesMayBeUnused_ = false;  // a scene or a part of one ended this step
    unsigned long frames_ = 0;
    NullRenderer nullRenderer_;
    Renderer* renderer_ = &nullRenderer_;
};

}  // namespace engine
