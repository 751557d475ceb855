/*
 * Drives the AudioEngine singleton through its public calls and checks what reaches the recording
 * backend behind it: effects, music state, volumes and the resolved file path. The fixture points
 * FileUtils at a temporary folder with three tiny files and resets the engine before and after a
 * test, since both singletons outlive it. Tests call the engine first and then read the outcome
 * through recorder(), whose effect list is emptied by reading it. Log lines are captured where a
 * missing file or a refused backend matters.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "engine/RecordingAudioBackend.h"

namespace engine {

// Readable failure messages for the recorded structs.
void PrintTo(const RecordingAudioBackend::EffectEvent& e, std::ostream* out) {
    *out << "{" << e.name << ", loop " << e.loop << ", id " << e.id << "}";
}

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads have to sit in
// namespace engine beside the structs; in the anonymous namespace below they would not be found.
void PrintTo(const RecordingAudioBackend::MusicState& m, std::ostream* out) {
    *out << "{" << m.name << ", playing " << m.playing << ", paused " << m.paused << ", loop " << m.loop
         << "}";
}

}  // namespace engine

namespace {

using engine::AudioEngine;
using engine::RecordingAudioBackend;
using testsupport::LogCapture;
using EffectEvent = RecordingAudioBackend::EffectEvent;
using MusicState = RecordingAudioBackend::MusicState;

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(resources.file("Music"));
        // Names outside this list, such as Music/nothere.mp3, are missing unless a test writes
        // them. The tests compare names and paths, so three bytes of content are enough.
        for (const char* name : {"Music/button.mp3", "Music/warning.mp3", "Music/game1.mp3"}) {
            testsupport::writeFile(resources.file(name), "ID3");
        }
        engine::FileUtils::instance().setResourceRoot(resources.path());
        audio.resetForTests();
    }
    void TearDown() override {
        audio.resetForTests();
        // The resource root outlives the fixture while the temporary folder is a member of it, so
        // the root is put back before that folder goes.
        engine::FileUtils::instance().setResourceRoot("Resources");
    }

    // Fetches the backend anew because setBackend can replace the object between two checks. The
    // cast also accepts subclasses such as PathRecorder, and throws std::bad_cast for a backend of
    // another type.
    RecordingAudioBackend& recorder() { return dynamic_cast<RecordingAudioBackend&>(audio.backend()); }

    testsupport::TempDir resources;
    AudioEngine& audio = AudioEngine::instance();
};

TEST_F(AudioTest, EffectsAreRecordedWithIncreasingIds) {
    const unsigned button = audio.playEffect("Music/button.mp3");
    const unsigned warning = audio.playEffect("Music/warning.mp3", true);
    audio.stopEffect(warning);

    EXPECT_EQ(button, 1u);
    EXPECT_EQ(warning, 2u);
    EXPECT_EQ(recorder().takeEffects(),
              (std::vector<EffectEvent>{{"Music/button.mp3", false, 1}, {"Music/warning.mp3", true, 2}}));
    // The first takeEffects emptied the list, so the second finds nothing and the check at the end
    // sees the third effect alone. Ids go on counting, 1, 2, 3, although effect 2 was stopped.
    EXPECT_TRUE(recorder().takeEffects().empty());
    EXPECT_EQ(recorder().stoppedEffects(), std::vector<unsigned>{2});

    EXPECT_EQ(audio.playEffect("Music/button.mp3"), 3u);
    EXPECT_EQ(recorder().takeEffects(), (std::vector<EffectEvent>{{"Music/button.mp3", false, 3}}));
}

TEST_F(AudioTest, MusicStateFollowsTheCalls) {
    EXPECT_EQ(recorder().music(), std::nullopt);
    // A pause before any music was played must not invent a music state.
    audio.pauseBackgroundMusic();
    EXPECT_EQ(recorder().music(), std::nullopt);

    struct Step {
        void (*call)(AudioEngine&);
        MusicState expected;
    };
    // The rows run in order on one engine, so an expectation builds on the rows before it. The
    // flags are playing, paused and loop: a pause leaves playing true, a stop keeps the name and
    // loop flag, and a pause after the stop leaves paused false.
    const Step steps[] = {
        {[](AudioEngine& a) { a.playBackgroundMusic("Music/game1.mp3", true); },
         {"Music/game1.mp3", true, false, true}},
        {[](AudioEngine& a) { a.pauseBackgroundMusic(); }, {"Music/game1.mp3", true, true, true}},
        {[](AudioEngine& a) { a.resumeBackgroundMusic(); }, {"Music/game1.mp3", true, false, true}},
        {[](AudioEngine& a) { a.stopBackgroundMusic(); }, {"Music/game1.mp3", false, false, true}},
        {[](AudioEngine& a) { a.pauseBackgroundMusic(); }, {"Music/game1.mp3", false, false, true}},
        {[](AudioEngine& a) { a.playBackgroundMusic("Music/button.mp3", false); },
         {"Music/button.mp3", true, false, false}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].call(audio);
        // Fatal on purpose: the next line dereferences the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(recorder().music().has_value()) << "step " << i;
        EXPECT_EQ(*recorder().music(), steps[i].expected) << "step " << i;
    }
}

TEST_F(AudioTest, PauseAndResumeAllEffects) {
    audio.pauseAllEffects();
    EXPECT_TRUE(recorder().effectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(recorder().effectsPaused());
}

TEST_F(AudioTest, VolumesAreKeptAsGivenAndHandedToANewBackend) {
    EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio.effectsVolume(), 1.0f);
    // 10 is far above the default of 1 and must come back unclamped from both the engine and the
    // backend.
    audio.setBackgroundMusicVolume(10.0f);
    audio.setEffectsVolume(0.25f);

    EXPECT_EQ(audio.backgroundMusicVolume(), 10.0f);
    EXPECT_EQ(audio.effectsVolume(), 0.25f);
    EXPECT_EQ(recorder().musicVolume(), 10.0f);
    EXPECT_EQ(recorder().effectsVolume(), 0.25f);

    // No volume call follows, so the new recorder can know 10 and 0.25 only if setBackend hands
    // them over.
    audio.setBackend(std::make_unique<RecordingAudioBackend>());
    EXPECT_EQ(recorder().musicVolume(), 10.0f);
    EXPECT_EQ(recorder().effectsVolume(), 0.25f);
}

TEST_F(AudioTest, MissingFileIsLoggedOnceAndStillRecorded) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) audio.playEffect("Music/nothere.mp3");
    audio.playBackgroundMusic("Music/nomusic.mp3", true);
    audio.playBackgroundMusic("Music/nomusic.mp3", true);
    audio.playEffect("Music/button.mp3");

    // Five plays of missing files give two lines, one per name: the effect was asked for three
    // times and the music twice. The check is fatal because the lines are indexed next.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("Music/nothere.mp3"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("Music/nomusic.mp3"), std::string::npos) << log.lines()[1];
    // Three missing plays and one of an existing file: a missing file is still recorded.
    EXPECT_EQ(recorder().takeEffects().size(), 4u);
    EXPECT_EQ(recorder().music()->name, "Music/nomusic.mp3");
}

TEST_F(AudioTest, AMissingFilePlaysItsOggTwin) {
    struct PathRecorder : RecordingAudioBackend {
        void playMusic(const std::string& name, const std::string& fullPath, bool loop) override {
            RecordingAudioBackend::playMusic(name, fullPath, loop);
            played = fullPath;
        }
        std::string played;
    };
    // There is no menu.mp3, so asking for it must lead to this file without a log line, while
    // game1.mp3 is found under its own name.
    testsupport::writeFile(resources.file("Music/menu.ogg"), "OggS");
    audio.setBackend(std::make_unique<PathRecorder>());
    LogCapture log;
    audio.playBackgroundMusic("Music/menu.mp3", true);
    audio.playBackgroundMusic("Music/game1.mp3", true);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    EXPECT_EQ(recorder().music()->name, "Music/game1.mp3") << "the record keeps the game's name";
    EXPECT_EQ(static_cast<PathRecorder&>(audio.backend()).played, resources.file("Music/game1.mp3"))
        << "the named file first";
    audio.playBackgroundMusic("Music/menu.mp3", true);
    EXPECT_EQ(static_cast<PathRecorder&>(audio.backend()).played, resources.file("Music/menu.ogg"));

    // The twin swaps the extension for .ogg or appends it when there is none. The dot in
    // "a.b/theme" belongs to the folder, so the name becomes a.b/theme.ogg and not a.ogg.
    const struct {
        const char *name, *twin;
    } cases[] = {
        {"Music/game1.mp3", "Music/game1.ogg"}, {"a.b/theme", "a.b/theme.ogg"}, {"theme", "theme.ogg"}};
    for (const auto& c : cases) EXPECT_EQ(AudioEngine::oggTwinOf(c.name), c.twin);
}

TEST_F(AudioTest, NullBackendIsRefused) {
    LogCapture log;
    audio.setBackend(nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    // Id 1 shows that the refused call left a working backend in place and used up no effect id.
    EXPECT_EQ(audio.playEffect("Music/button.mp3"), 1u);
}

}  // namespace
