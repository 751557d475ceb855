/*
 * Builds the start menu layer and sets the game's sound from the host's answer, replacing the
 * music and sound flags held in Config. Setup asks through the bridge and applies the answer, and
 * leaving the screen frees the bridge.
 */
#include "StartMenu.h"

#include "Config.h"
#include "MyJniHelper_C.h"
#include "engine/Audio.h"
#include "engine/Log.h"

int StartMenu::soundTag = 0;

namespace {
constexpr int kSoundRequest = 50;
constexpr int kSoundOnAnswer = 50;
// The game's own volume scale: 10 is what it has always asked for as full volume.
constexpr float kFullVolume = 10.0f;
}  // namespace

StartMenu* StartMenu::create() {
    StartMenu* layer = new StartMenu();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Scene* StartMenu::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (StartMenu* layer = create()) scene->addChild(layer);
    return scene;
}

bool StartMenu::init() {
    if (!engine::Layer::init()) return false;
    Config::sharedConfig()->sceneId = 0;
    startLatch = 0;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    applyHostSoundPreference();
    engine::log("isMusic==%d", Config::sharedConfig()->isMusic);
    return true;
}

void StartMenu::applyHostSoundPreference() {
    if (!hostBridge) hostBridge = new MyJniHelper_C();
    hostBridge->callJavaMethod(kSoundRequest);
    Config* config = Config::sharedConfig();
    // soundTag is read as soon as the call returns, so an answer stored later counts only at the
    // next init; with none yet it is 0, which means sound off.
    const bool soundOn = soundTag == kSoundOnAnswer;
    config->isMusic = soundOn;
    config->isSound = soundOn;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setEffectsVolume(soundOn ? kFullVolume : 0.0f);
    audio.setBackgroundMusicVolume(soundOn ? kFullVolume : 0.0f);
}

void StartMenu::onExit() {
    engine::Layer::onExit();
    delete hostBridge;
    // Nulled because the destructor deletes the bridge too.
    hostBridge = nullptr;
}

StartMenu::~StartMenu() { delete hostBridge; }
