#include "NativeBridge.h"

#include "app/GameApp.h"
#include "app/Screens.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"

namespace pelagor {

void nativeInit(int width, int height) {
    engine::Director& director = engine::Director::instance();
    if (!director.view()) {
        engine::View::shared().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        // Lives for the rest of the process, as the host expects of its application.
        static GameApp* application = new GameApp();
        application->run();
        return;
    }
    // The surface was re-created: textures and drawing state went with the old one.
    director.reloadDrawingResources();
    engine::NotificationCenter::instance().postNotification("event_come_to_foreground");
}

void setPackageName(int value) {
    Screens::setSoundAnswer(value);
}

void enterBackground() {
    if (engine::Application* application = engine::Application::shared()) {
        application->applicationDidEnterBackground();
    }
}

void enterForeground() {
    if (engine::Application* application = engine::Application::shared()) {
        application->applicationWillEnterForeground();
    }
}

}  // namespace pelagor
