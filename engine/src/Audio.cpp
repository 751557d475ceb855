#include "engine/Audio.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RecordingAudioBackend.h"

namespace engine {

AudioEngine& AudioEngine::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static AudioEngine* engine = new AudioEngine();
    return *engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    ENGINE_ASSERT(backend != nullptr, "AudioEngine::setBackend needs a backend");
    if (!backend)
        return;
    backend_ = std::move(backend);
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    backend_->playMusic(name, resolve(name), loop);
}

void AudioEngine::stopBackgroundMusic() {
    backend_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    backend_->resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    musicVolume_ = v;
    backend_->setMusicVolume(v);
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop) {
    return backend_->playEffect(name, resolve(name), loop);
}

void AudioEngine::stopEffect(unsigned id) {
    backend_->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = v;
    backend_->setEffectsVolume(v);
}

void AudioEngine::resetForTests() {
    backend_ = std::make_unique<RecordingAudioBackend>();
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    resolvedPaths_.clear();
}

// Each name is resolved and checked once, so an effect played every shot costs one look-up.
// A missing file still reaches the backend, so the headless record shows what the game asked for.
// The browser build carries the long music as Ogg Vorbis beside the name the game gives.
const std::string& AudioEngine::resolve(const std::string& name) {
    const auto known = resolvedPaths_.find(name);
    if (known != resolvedPaths_.end())
        return known->second;
    const FileUtils& files = FileUtils::instance();
    std::string fullPath = files.fullPathForFilename(name);
    if (!files.isFileExist(fullPath)) {
        const std::string ogg = files.fullPathForFilename(oggTwinOf(name));
        if (files.isFileExist(ogg))
            fullPath = ogg;
        else
            log("Audio: sound file %s not found (looked at %s)", name.c_str(), fullPath.c_str());
    }
    return resolvedPaths_.emplace(name, std::move(fullPath)).first->second;
}

std::string AudioEngine::oggTwinOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + ".ogg";
    return name.substr(0, dot) + ".ogg";
}

}  // namespace engine
