/*
 * Plays no sound and keeps what was asked for as plain state: the latest music with its flags, the
 * volumes, and lists of effect starts and stops.
 */
#include "engine/RecordingAudioBackend.h"

#include <utility>

namespace engine {

void RecordingAudioBackend::playMusic(const std::string& name, const std::string&, bool loop) {
    music_ = MusicState{name, true, false, loop};
}

void RecordingAudioBackend::stopMusic() {
    if (!music_)
        return;
    // The entry itself stays, so the name and loop flag of the stopped track can still be read.
    music_->playing = false;
    music_->paused = false;
}

void RecordingAudioBackend::pauseMusic() {
    if (music_ && music_->playing)
        music_->paused = true;
}

void RecordingAudioBackend::resumeMusic() {
    if (music_)
        music_->paused = false;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
}

unsigned RecordingAudioBackend::playEffect(const std::string& name, const std::string&, bool loop) {
    // The volume is copied at the start, so a later setEffectsVolume leaves this event unchanged.
    effects_.push_back({name, loop, ++lastEffectId_, effectsVolume_});
    return lastEffectId_;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    stoppedEffects_.push_back(id);
}

void RecordingAudioBackend::pauseAllEffects() {
    effectsPaused_ = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    effectsPaused_ = false;
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
}

std::vector<RecordingAudioBackend::EffectEvent> RecordingAudioBackend::takeEffects() {
    // Leaves an empty list behind, so an event is handed out once; ids go on counting.
    return std::exchange(effects_, {});
}

}  // namespace engine
