#pragma once
// The application base the host drives: launch, background and foreground.

namespace engine {

// The game's application class derives from this; there is one per process.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object, or null before one is made.
    static Application* shared();

    // Called once when the application starts; returns false when launching failed.
    virtual bool applicationDidFinishLaunching() = 0;
    // The host went to the background.
    virtual void applicationDidEnterBackground() = 0;
    // The host is coming back to the foreground.
    virtual void applicationWillEnterForeground() = 0;

    // Start the application: runs the launch step. The host's loop then drives the frames.
    int run();
};

}  // namespace engine
