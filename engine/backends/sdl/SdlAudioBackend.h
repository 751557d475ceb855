#pragma once
// Desktop sound through SDL2_mixer, recording every request like the headless backend.
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AudioMix.h"
#include "engine/RecordingAudioBackend.h"

namespace engine {

// Plays music and effects through SDL2_mixer. It also keeps the headless record, so snapshots
// read the same thing on the desktop. Without an audio device it logs once and stays silent.
// The mix runs in floating point: each effect takes a channel as the sound table says, busy
// effects duck the music, and our limiter keeps the sum under the ceiling before the device.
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
    // What the game thread knows of each channel's effect.
    struct Channel {
        unsigned id = 0;
        Voice voice;
        float gain = 1.0f;
    };

    Mix_Chunk* chunkFor(const std::string& fullPath);
    Mix_Music* musicFor(const std::string& fullPath);
    int channelOf(unsigned id) const;
    std::vector<std::optional<Voice>> voices() const;
    void applyChannelVolume(int channel);
    void applyMusicVolume();

    // The audio thread's pass over each mixed block: ducking, then the limiter.
    static void postMix(void* self, Uint8* stream, int bytes);
    void finishBlock(float* samples, size_t frames);

    bool open_ = false;
    // Loaded files by path; null marks a file that failed, so it is reported only once.
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::vector<Channel> channels_;
    // Shared with the audio thread.
    std::array<std::atomic<bool>, kChannels> ducking_{};
    std::atomic<float> musicLevel_{1.0f};  // as the game set it
    std::atomic<float> duck_{1.0f};        // the music gain the ducker last gave
    // The audio thread's own.
    std::unique_ptr<MusicDucker> ducker_;
    std::unique_ptr<Limiter> limiter_;
    int outputChannels_ = 2;
};

}  // namespace engine
