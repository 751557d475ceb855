#pragma once
// Desktop sound through SDL2_mixer, recording every request like the headless backend.
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/RecordingAudioBackend.h"

namespace engine {

// Plays music and effects through SDL2_mixer. It also keeps the headless record, so snapshots
// read the same thing on the desktop. Without an audio device it logs once and stays silent.
class SdlAudioBackend : public RecordingAudioBackend {
  public:
    // Open the default audio device.
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // True when a device was opened and sound is heard.
    bool hasDevice() const { return open_; }
    // True while the effect with this id is still sounding.
    bool isEffectPlaying(unsigned id) const;

    // Mixer volume (0 to MIX_MAX_VOLUME) for a volume as the game gives it: 1 and above is full.
    static int mixerVolume(float volume);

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

    static constexpr int kChannels = 32;

  private:
    Mix_Chunk* chunkFor(const std::string& fullPath);
    Mix_Music* musicFor(const std::string& fullPath);
    int channelOf(unsigned id) const;

    bool open_ = false;
    // Loaded files by path; null marks a file that failed, so it is reported only once.
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::vector<unsigned> channelEffects_;  // effect id last started on each channel
};

}  // namespace engine
