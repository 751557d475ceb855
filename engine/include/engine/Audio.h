#pragma once
// Background music and sound effects, played through an exchangeable backend.
#include <map>
#include <memory>
#include <string>

namespace engine {

// What plays sound on a platform; names are the game's resource names, paths the resolved files.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Start the music file, replacing any music playing now.
    virtual void playMusic(const std::string& name, const std::string& fullPath, bool loop) = 0;

    // Stop the music.
    virtual void stopMusic() = 0;

    // Pause the music where it is.
    virtual void pauseMusic() = 0;

    // Continue paused music.
    virtual void resumeMusic() = 0;

    // Set the music volume as the game gives it.
    virtual void setMusicVolume(float volume) = 0;

    // Start an effect; returns its id (> 0), or 0 when it could not start.
    virtual unsigned playEffect(const std::string& name, const std::string& fullPath, bool loop) = 0;

    // Stop the effect with this id.
    virtual void stopEffect(unsigned id) = 0;

    // Pause every effect playing now.
    virtual void pauseAllEffects() = 0;

    // Continue every paused effect.
    virtual void resumeAllEffects() = 0;

    // Set the effects volume as the game gives it.
    virtual void setEffectsVolume(float volume) = 0;
};

// The game's audio: resolves names, reports missing files once, and passes calls to the backend.
class AudioEngine {
  public:
    // The one audio engine; it starts with a RecordingAudioBackend.
    static AudioEngine& instance();

    // Play through this backend from now on; the current volumes are handed to it. Null is ignored.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // The backend in use.
    AudioBackend& backend() { return *backend_; }

    // Start the music resource name ("Music/game1.mp3"), looping or once.
    void playBackgroundMusic(const std::string& name, bool loop);

    // Stop the music.
    void stopBackgroundMusic();

    // Pause the music.
    void pauseBackgroundMusic();

    // Continue paused music.
    void resumeBackgroundMusic();

    // Set the music volume, stored as given.
    void setBackgroundMusicVolume(float v);

    // The music volume last set (1 at start).
    float backgroundMusicVolume() const { return musicVolume_; }

    // Start the effect resource name; returns its id, 0 when it could not start.
    unsigned playEffect(const std::string& name, bool loop = false);

    // Stop the effect with this id.
    void stopEffect(unsigned id);

    // Pause every effect.
    void pauseAllEffects();

    // Continue every paused effect.
    void resumeAllEffects();

    // Set the effects volume, stored as given.
    void setEffectsVolume(float v);

    // The effects volume last set (1 at start).
    float effectsVolume() const { return effectsVolume_; }

    // Back to a fresh RecordingAudioBackend, volumes 1 and names resolved afresh (tests only).
    void resetForTests();

    // The Ogg file that stands in for a missing sound file: "Music/game1.mp3" -> "Music/game1.ogg".
    static std::string oggTwinOf(const std::string& name);

  private:
    AudioEngine();

    const std::string& resolve(const std::string& name);

    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<std::string, std::string, std::less<>> resolvedPaths_;
};

}  // namespace engine
