#include "app/GameApp.h"

#include "app/Config.h"
#include "app/Difficulty.h"
#include "app/GameShape.h"
#include "app/Language.h"
#include "app/ScoreTable.h"
#include "app/Screens.h"
#include "app/SoundTable.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/MessageBox.h"

namespace {
constexpr float kMusicResumeDelaySeconds = 2;

// Said once when saving first fails: the game goes on, but this session's progress is lost.
void tellPlayerProgressIsNotSaved() {
    engine::showMessageBox(Language::text("游戏进度将不能存下"), Language::text("提示"));
}

// Said once when part of the saved progress could not be read: the rest is kept, and so is the
// damaged file, beside the new one.
void tellPlayerSomeProgressWasSetAside() {
    engine::showMessageBox(Language::text("游戏进度有的不能用，余下的已保留"), Language::text("提示"));
}
}  // namespace

bool GameApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    engine::View& view = engine::View::shared();
    SoundTable::install();
    engine::KeyValueStore::instance().setSaveFailureHandler(tellPlayerProgressIsNotSaved);
    Config::sharedConfig()->readData();
    ScoreTable::loadAtLaunch();
    Difficulty::applyForced();
    Language::chooseAtLaunch();
    // After the language is known, so the notice is in it.
    engine::KeyValueStore::instance().setSetAsideHandler(tellPlayerSomeProgressWasSetAside);
    director.setView(&view);
    view.setDesignResolution({game_shape::kDesignWidth, game_shape::kDesignHeight},
                             engine::ResolutionPolicy::ExactFit);
    director.setAnimationInterval(1.0 / 60);
    Screens::launch();
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::AudioEngine::instance().pauseBackgroundMusic();
    engine::AudioEngine::instance().pauseAllEffects();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    engine::AudioEngine::instance().resumeAllEffects();
    // The host gives the audio device back late; resuming music at once would be lost. The
    // wait runs alongside the frames instead of stopping them.
    // Under the pause panel the music stays paused until the player resumes.
    engine::Director::instance().runAfter(kMusicResumeDelaySeconds, [] {
        if (!Config::sharedConfig()->pauseLayer)
            engine::AudioEngine::instance().resumeBackgroundMusic();
    });
}
