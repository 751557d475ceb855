// Sound through SDL2_mixer on the dummy audio driver: effects, music, volumes, missing files, no device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "sdl/SdlAudioBackend.h"

namespace {

using engine::SdlAudioBackend;

// A mono 16-bit WAV file holding a tone of the given length.
void writeTone(const std::string& path, double seconds) {
    constexpr uint32_t kRate = 22050;
    // The fraction is dropped: 2.0 seconds give 44100 samples, 0.05 seconds give 1102.
    const uint32_t samples = uint32_t(seconds * kRate);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the host's byte order, while WAV fields are little-endian, so the file
    // comes out right on a little-endian machine.
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk, 8
    // of the data chunk's header, then the samples. Two seconds give 36 + 88200.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then below it bytes per sample frame and bits per sample. The three must
    // agree with the mono 16-bit layout.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // A step of 0.1 radians at 22050 samples a second is a tone of about 351 Hz. The cast through
    // int16_t keeps the bit pattern of the negative half of the wave.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.1))));
}

// The dummy driver: a device that plays in real time into nowhere.
class SdlAudioBackendTest : public ::testing::Test {
  protected:
    // The driver is chosen before a test constructs its backend, and set again for each test
    // because one of them overrides it. The tone is long enough to be still playing when a test
    // looks; the blip is there to run out.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        writeTone(tone(), 2.0);
        writeTone(blip(), 0.05);
    }
    // AudioEngine is a singleton, so a backend that a test installs in it would otherwise carry
    // over into the next test.
    void TearDown() override { engine::AudioEngine::instance().resetForTests(); }

    std::string tone() const { return dir.file("tone.wav"); }
    std::string blip() const { return dir.file("blip.wav"); }

    testsupport::TempDir dir;
};

TEST_F(SdlAudioBackendTest, LoopingEffectPlaysUntilStoppedById) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    const unsigned looping = audio.playEffect("tone", tone(), true);
    const unsigned once = audio.playEffect("blip", blip(), false);
    EXPECT_GT(looping, 0u);
    EXPECT_NE(looping, once);
    EXPECT_TRUE(audio.isEffectPlaying(looping));
    audio.stopEffect(looping);
    EXPECT_FALSE(audio.isEffectPlaying(looping));
    // Ids of started effects are above 0, so 0 must never count as playing.
    EXPECT_FALSE(audio.isEffectPlaying(0));
    const auto recorded = audio.takeEffects();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], (engine::RecordingAudioBackend::EffectEvent{"tone", true, looping}));
    EXPECT_EQ(audio.stoppedEffects(), std::vector<unsigned>{looping});
}

TEST_F(SdlAudioBackendTest, StoppingAFinishedEffectLeavesTheChannelsNewEffectAlone) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    const unsigned first = audio.playEffect("blip", blip(), false);
    // Waits up to a second for the 50 ms blip, and leaves as soon as it ends.
    for (int i = 0; i < 100 && audio.isEffectPlaying(first); ++i) SDL_Delay(10);
    ASSERT_FALSE(audio.isEffectPlaying(first));
    const unsigned second = audio.playEffect("tone", tone(), true);
    // The first id is stale by now, and the tone may have been given the same channel. Stopping by
    // channel alone would silence the tone.
    audio.stopEffect(first);
    EXPECT_TRUE(audio.isEffectPlaying(second));
}

TEST_F(SdlAudioBackendTest, OneExplosionTooManyTakesTheOldestOnesChannel) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    const int most = engine::soundRuleFor("Music/enemyBoom.mp3").mostAtOnce;
    std::vector<unsigned> ids;
    for (int i = 0; i < most; ++i) ids.push_back(audio.playEffect("Music/enemyBoom.mp3", tone(), false));
    // Asked for while the oldest voice is still within kFreshVoiceMs, so the newcomer is the one
    // dropped. It still gets an id.
    const unsigned crowded = audio.playEffect("Music/enemyBoom.mp3", tone(), false);
    EXPECT_FALSE(audio.isEffectPlaying(crowded)) << "the oldest has only just begun";
    // The extra 20 ms put the oldest voice clearly past the fresh period, while the two-second
    // tones must still be sounding for the counts below.
    SDL_Delay(Uint32(engine::kFreshVoiceMs) + 20);
    ids.push_back(audio.playEffect("Music/enemyBoom.mp3", tone(), false));
    EXPECT_FALSE(audio.isEffectPlaying(ids.front()));
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_TRUE(audio.isEffectPlaying(ids[i])) << i;
    EXPECT_EQ(Mix_Playing(-1), most);
    // ids holds the first batch and the late one; the dropped request adds one more. With a limit
    // of 3 that would be 4 + 1 = 5 records.
    EXPECT_EQ(audio.takeEffects().size(), ids.size() + 1) << "the record keeps every request";
}

TEST_F(SdlAudioBackendTest, PauseAndResumeReachEveryEffect) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.playEffect("tone", tone(), true);
    audio.playEffect("tone", tone(), true);
    audio.pauseAllEffects();
    // Channel -1 makes the mixer count across all channels, so both loops must be paused.
    EXPECT_EQ(Mix_Paused(-1), 2);
    EXPECT_TRUE(audio.effectsPaused());
    audio.resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
}

TEST_F(SdlAudioBackendTest, MusicLoopsPausesResumesAndStops) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.playMusic("theme", tone(), true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio.pauseMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_TRUE(audio.music()->paused);
    audio.resumeMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    audio.stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // The record of the music outlives the stop, with its playing flag cleared.
    EXPECT_FALSE(audio.music()->playing);
}

TEST_F(SdlAudioBackendTest, GameVolumesAreClampedToTheMixerRange) {
    const struct {
        float given;
        int expected;
    } cases[] = {{10.0f, MIX_MAX_VOLUME},
                 {1.0f, MIX_MAX_VOLUME},
                 {0.5f, MIX_MAX_VOLUME / 2},
                 {0.0f, 0},
                 {-3.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    // MIX_MAX_VOLUME is 128, so 0.5 gives 64. NaN needs its own row because it fails every ordered
    // comparison and has no defined conversion to int.
    for (const auto& c : cases) EXPECT_EQ(SdlAudioBackend::mixerVolume(c.given), c.expected) << c.given;

    SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.setMusicVolume(10.0f);
    audio.setEffectsVolume(0.0f);
    // A volume of -1 asks the mixer for its current value without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 10.0f) << "the record keeps what the game gave";
}

TEST_F(SdlAudioBackendTest, MissingOrBrokenFilesAreReportedOnceAndStillRecorded) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // engine opens the file.
    std::ofstream(dir.file("broken.mp3")) << "not a sound";
    engine::FileUtils::instance().setResourceRoot(dir.path());
    engine::AudioEngine& engine = engine::AudioEngine::instance();
    engine.setBackend(std::make_unique<SdlAudioBackend>());
    testsupport::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(engine.playEffect("Music/missing.mp3"), 0u);
        EXPECT_GT(engine.playEffect("broken.mp3"), 0u);
        engine.playBackgroundMusic("Music/missing-theme.mp3", true);
    }
    // FileUtils is shared by the whole process, so the root is put back before the checks.
    engine::FileUtils::instance().setResourceRoot("Resources");
    // One line each: two missing files and one that does not decode.
    EXPECT_EQ(log.lines().size(), 3u);
    // The cast holds because this test installed an SdlAudioBackend above.
    auto& recorder = static_cast<SdlAudioBackend&>(engine.backend());
    // Three rounds of two effects: failed files are logged once but recorded each time.
    EXPECT_EQ(recorder.takeEffects().size(), 6u);
    EXPECT_EQ(recorder.music()->name, "Music/missing-theme.mp3");
}

TEST_F(SdlAudioBackendTest, WithoutADeviceOneLineIsLoggedAndRequestsAreStillRecorded) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The capture starts before the backend is built, so a line logged by its constructor is
    // caught too.
    testsupport::LogCapture log;
    SdlAudioBackend audio;
    EXPECT_FALSE(audio.hasDevice());
    const unsigned id = audio.playEffect("tone", tone(), true);
    audio.playMusic("theme", tone(), true);
    audio.pauseMusic();
    audio.setEffectsVolume(10.0f);
    audio.stopEffect(id);
    EXPECT_GT(id, 0u);
    EXPECT_FALSE(audio.isEffectPlaying(id));
    EXPECT_TRUE(audio.music()->paused);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no sound device"), std::string::npos) << log.lines()[0];
}

TEST_F(SdlAudioBackendTest, TheGameSoundsDecode) {
    const std::filesystem::path music = std::filesystem::path(PELAGOR_SOURCE_DIR) / "Resources" / "Music";
    if (!std::filesystem::is_directory(music))
        GTEST_SKIP() << "no Resources/Music yet";
    // Not used by name below, but the mixer needs an open device before Mix_LoadWAV can convert a
    // file to its format.
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(music)) {
        Mix_Chunk* chunk = Mix_LoadWAV(entry.path().c_str());
        EXPECT_NE(chunk, nullptr) << entry.path() << ": " << Mix_GetError();
        // Mix_FreeChunk accepts null, so a file that fails to load is reported and the loop goes
        // on to the next.
        Mix_FreeChunk(chunk);
        ++files;
    }
    // An existing but empty folder would otherwise pass without decoding anything.
    EXPECT_GT(files, 0);
}

}  // namespace
