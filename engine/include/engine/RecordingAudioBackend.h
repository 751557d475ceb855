#pragma once
// An audio backend that plays nothing and records what the game asked for.
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine {

// Headless audio: remembers effects, music state and volumes so tests and snapshots can read them.
class RecordingAudioBackend : public AudioBackend {
  public:
    // One effect the game started.
    struct EffectEvent {
        std::string name;
        bool loop = false;
        unsigned id = 0;
        float volume = 1.0f;  // the effects volume it started at

        bool operator==(const EffectEvent&) const = default;
    };

    // The music as the game last set it.
    struct MusicState {
        std::string name;
        bool playing = false;
        bool paused = false;
        bool loop = false;

        bool operator==(const MusicState&) const = default;
    };

    void playMusic(const std::string& name, const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& name, const std::string& fullPath, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    // The effects started since the last call, oldest first; the record is cleared.
    std::vector<EffectEvent> takeEffects();

    // Ids of every stopped effect, in order.
    const std::vector<unsigned>& stoppedEffects() const { return stoppedEffects_; }

    // The music state, or nullopt when no music was ever started.
    const std::optional<MusicState>& music() const { return music_; }

    // True between pauseAllEffects and resumeAllEffects.
    bool effectsPaused() const { return effectsPaused_; }

    // The music volume last set.
    float musicVolume() const { return musicVolume_; }

    // The effects volume last set.
    float effectsVolume() const { return effectsVolume_; }

  private:
    std::vector<EffectEvent> effects_;
    std::vector<unsigned> stoppedEffects_;
    std::optional<MusicState> music_;
    unsigned lastEffectId_ = 0;
    bool effectsPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
