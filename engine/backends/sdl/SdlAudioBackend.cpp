#include "sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkBytes = 1024;
constexpr int kLoopForever = -1;
constexpr int kPlayOnce = 1;  // for music; effects count extra repeats, so 0 plays them once

// Load a file on first use and keep it, failures too, so each problem is reported once. A
// missing file was already reported when the game named it.
template <typename Sound, typename Loader>
Sound* loadOnce(std::unordered_map<std::string, Sound*>& cache, const std::string& fullPath, Loader load,
                const char* kind) {
    auto [it, inserted] = cache.try_emplace(fullPath, nullptr);
    if (inserted && FileUtils::instance().isFileExist(fullPath)) {
        it->second = load(fullPath.c_str());
        if (!it->second)
            log("audio: cannot decode %s \"%s\" (%s)", kind, fullPath.c_str(), Mix_GetError());
    }
    return it->second;
}

// Sound libraries below SDL (ALSA above all) print their own complaints straight to stderr
// while a device is looked for; the one line worth showing is ours.
class QuietStderr {
  public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0)
            return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

// Float samples: SDL_mixer sums channels in the device's format, and only in floats does a sum
// over full scale survive to reach our limiter instead of being clipped on the way.
bool openDevice() {
    const QuietStderr quiet;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
           Mix_OpenAudio(kSampleRate, AUDIO_F32SYS, kOutputChannels, kChunkBytes) == 0;
}

}  // namespace

SdlAudioBackend::SdlAudioBackend() : channels_(kChannels) {
    if (!openDevice()) {
        log("audio: no sound device (%s); the game plays silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // MP3 and OGG decoders are optional in SDL2_mixer builds; WAV always works.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    open_ = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS) {
        log("audio: the mixer runs without float samples; effects play without the limiter");
        return;
    }
    outputChannels_ = channels;
    ducker_ = std::make_unique<MusicDucker>(rate);
    limiter_ = std::make_unique<Limiter>(rate, channels);
    Mix_SetPostMix(&SdlAudioBackend::postMix, this);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_)
        return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, music] : music_) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::mixerVolume(float volume) {
    // NaN fails both comparisons of clamp, so it is caught first.
    if (!(volume > 0))
        return 0;
    return int(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

void SdlAudioBackend::playMusic(const std::string& name, const std::string& fullPath, bool loop) {
    RecordingAudioBackend::playMusic(name, fullPath, loop);
    if (!open_)
        return;
    Mix_Music* music = musicFor(fullPath);
    if (!music) {
        Mix_HaltMusic();
        return;
    }
    if (Mix_PlayMusic(music, loop ? kLoopForever : kPlayOnce) != 0) {
        log("audio: cannot play music \"%s\" (%s)", name.c_str(), Mix_GetError());
    }
}

void SdlAudioBackend::stopMusic() {
    RecordingAudioBackend::stopMusic();
    if (open_)
        Mix_HaltMusic();
}

void SdlAudioBackend::pauseMusic() {
    RecordingAudioBackend::pauseMusic();
    if (open_)
        Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    RecordingAudioBackend::resumeMusic();
    if (open_)
        Mix_ResumeMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    RecordingAudioBackend::setMusicVolume(volume);
    musicLevel_ = volume;
    if (open_)
        applyMusicVolume();
}

void SdlAudioBackend::applyMusicVolume() {
    const int volume = mixerVolume(musicLevel_ * duck_);
    if (Mix_VolumeMusic(-1) != volume)
        Mix_VolumeMusic(volume);
}

unsigned SdlAudioBackend::playEffect(const std::string& name, const std::string& fullPath, bool loop) {
    // The recorded id is the one the game gets, so ids match the headless run.
    const unsigned id = RecordingAudioBackend::playEffect(name, fullPath, loop);
    Mix_Chunk* chunk = open_ ? chunkFor(fullPath) : nullptr;
    if (!chunk)
        return id;
    const SoundRule& rule = soundRuleFor(name);
    // No channel for it is normal in a busy moment: the effect is simply not heard.
    const uint64_t now = SDL_GetTicks64();
    const VoiceChoice choice = chooseVoice(voices(), rule, now);
    if (choice.channel < 0)
        return id;
    Channel& channel = channels_[size_t(choice.channel)];
    channel = {id, Voice{&rule, now, loop}, gainOfDb(rule.gainDb)};
    ducking_[size_t(choice.channel)] = rule.ducksMusic;
    applyChannelVolume(choice.channel);
    if (Mix_PlayChannel(choice.channel, chunk, loop ? kLoopForever : 0) < 0)
        channel = {};
    return id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    RecordingAudioBackend::stopEffect(id);
    const int channel = channelOf(id);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    channels_[size_t(channel)] = {};
}

void SdlAudioBackend::pauseAllEffects() {
    RecordingAudioBackend::pauseAllEffects();
    if (open_)
        Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    RecordingAudioBackend::resumeAllEffects();
    if (open_)
        Mix_Resume(-1);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    RecordingAudioBackend::setEffectsVolume(volume);
    if (!open_)
        return;
    for (int channel = 0; channel < kChannels; ++channel) applyChannelVolume(channel);
}

void SdlAudioBackend::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixerVolume(effectsVolume() * channels_[size_t(channel)].gain));
}

// Channels whose effect has ended are free, whatever they last played.
std::vector<std::optional<Voice>> SdlAudioBackend::voices() const {
    std::vector<std::optional<Voice>> out(kChannels);
    for (int i = 0; i < kChannels; ++i)
        if (channels_[size_t(i)].id != 0 && Mix_Playing(i))
            out[size_t(i)] = channels_[size_t(i)].voice;
    return out;
}

void SdlAudioBackend::postMix(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<SdlAudioBackend*>(self);
    const size_t frames = size_t(bytes) / (sizeof(float) * size_t(audio->outputChannels_));
    audio->finishBlock(reinterpret_cast<float*>(stream), frames);
}

// Runs on the audio thread with the mixer locked; the music volume set here takes effect from
// the next block on.
void SdlAudioBackend::finishBlock(float* samples, size_t frames) {
    int ducking = 0;
    for (int i = 0; i < kChannels; ++i)
        if (ducking_[size_t(i)] && Mix_Playing(i) && !Mix_Paused(i))
            ++ducking;
    duck_ = ducker_->step(ducking, frames);
    applyMusicVolume();
    limiter_->process(samples, frames);
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
    const int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

int SdlAudioBackend::channelOf(unsigned id) const {
    if (id == 0)
        return -1;
    const auto found =
        std::find_if(channels_.begin(), channels_.end(), [id](const Channel& c) { return c.id == id; });
    return found == channels_.end() ? -1 : int(found - channels_.begin());
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& fullPath) {
    return loadOnce(
        chunks_, fullPath, [](const char* path) { return Mix_LoadWAV(path); }, "effect");
}

Mix_Music* SdlAudioBackend::musicFor(const std::string& fullPath) {
    return loadOnce(music_, fullPath, Mix_LoadMUS, "music");
}

}  // namespace engine
