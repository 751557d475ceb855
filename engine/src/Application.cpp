/*
 * Keeps a pointer to the one application object, set by its constructor and cleared by its
 * destructor, and turns the launch result into an exit code.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {
namespace {
Application* sharedApplication = nullptr;
}

Application::Application() {
    ENGINE_ASSERT(sharedApplication == nullptr, "a second application object was created");
    sharedApplication = this;
}

Application::~Application() {
    // Only the registered object clears the pointer.
    if (sharedApplication == this)
        sharedApplication = nullptr;
}

Application* Application::shared() {
    return sharedApplication;
}

int Application::run() {
    return applicationDidFinishLaunching() ? 0 : 1;
}

}  // namespace engine
