// The native entry points and the application in-process: launch once, restore on re-init.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeBridge.h"
#include "app/Config.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/HostBridge.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "menus/StartMenu.h"

namespace {

TEST(GameApp, FirstInitLaunchesOnceAndLaterInitsOnlyRestore) {
    // Set before the first init, so the launch works on a store in the test's temporary folder.
    engine::KeyValueStore::instance().setFilePath(testing::TempDir() + "/gameapp.store");
    std::vector<std::string> lines;
    // The sink writes to a local vector by reference, so it has to be removed before the test
    // returns.
    const int sink = engine::addLogSink([&lines](const std::string& line) { lines.push_back(line); });
    engine::HostBridge::instance().registerStaticMethod("com/tarvo/pelagor/Pelagor", "testJniMethod", "(I)V",
                                                        [](int id) {
                                                            // Stands in for the host's side: request 50 is
                                                            // answered by calling back with 50, the number
                                                            // soundTag is expected to hold after the launch.
                                                            if (id == 50)
                                                                pelagor::setPackageName(50);
                                                        });
    int foregroundPosts = 0;
    engine::NotificationCenter::instance().addObserver(
        &foregroundPosts, "event_come_to_foreground",
        [&foregroundPosts](engine::Ref*) { ++foregroundPosts; });

    pelagor::nativeInit(720, 1280);
    engine::Application* application = engine::Application::shared();
    ASSERT_NE(application, nullptr);
    engine::Director& director = engine::Director::instance();
    ASSERT_NE(director.view(), nullptr);
    // The 720 wide frame is 1.5 times the 480 wide design; 1280 / 1.5 is 853.3, which is expected
    // as 854.
    EXPECT_EQ(director.winSize(), engine::Size(480, 854));
    EXPECT_EQ(director.view()->frameSize(), engine::Size(720, 1280));
    EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
    ASSERT_NE(director.runningScene(), nullptr);
    EXPECT_EQ(StartMenu::soundTag, 50);
    EXPECT_TRUE(Config::sharedConfig()->isMusic);
    // The launch itself must not count as a return to the foreground.
    EXPECT_EQ(foregroundPosts, 0);

    pelagor::nativeInit(720, 1280);
    EXPECT_EQ(engine::Application::shared(), application);
    EXPECT_EQ(foregroundPosts, 1);
    int soundRequests = 0;
    // Adds one for each matching line over both inits, so a total of 1 means that the second did
    // not ask again.
    for (const std::string& line : lines) soundRequests += line == "id = 50";
    EXPECT_EQ(soundRequests, 1);

    // The counter's address is the key it was registered under.
    engine::NotificationCenter::instance().removeAllObservers(&foregroundPosts);
    engine::removeLogSink(sink);
    engine::HostBridge::instance().clearRegisteredMethods();
}

}  // namespace
