#include "Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LoudnessMeter.h"
#include "SoundEffects.h"
#include "SoundMusic.h"
#include "engine/AudioMix.h"

namespace assetgen {
namespace {

// Music at a level like other games' (about -16 LUFS), effects levelled against it by the
// loudness of their loudest 400 ms. Peaks stay low enough that the sum of a busy moment
// leaves the game's limiter little to do.
constexpr double kMusicLufs = -16.0;
constexpr float kMusicCeilingDb = -2.5f;  // MP3 adds a little between samples
constexpr double kEffectTruePeakDb = -3.0;

struct SoundFile {
    const char* name;
    Track (*make)();
    double lufs;  // music: integrated; effects: loudest momentary
    bool music;
    int kbps;
};

// The browser's twin of each music file: Ogg Vorbis in mono at its lowest quality and half the rate,
// which keeps both loops within the download budget.
constexpr const char* kOggOptions = "-q -1 --downmix --resample 22050";

const SoundFile kSounds[] = {
    {"Music/menu.mp3", menuMusic, kMusicLufs, true, 96},
    {"Music/game1.mp3", battleMusic, kMusicLufs, true, 112},
    {"Music/button.mp3", buttonSound, -22, false, 64},
    {"Music/start.mp3", startSound, -18, false, 48},
    {"Music/enemyBoom.mp3", boomSound, -20, false, 64},
    {"Music/eatProp.mp3", coinSound, -23, false, 64},
    {"Music/warning.mp3", alarmSound, -18, false, 48},
    {"Music/shot.mp3", shotSound, -32, false, 64},
    {"Music/shipHit.mp3", shipHitSound, -17, false, 48},
    {"Music/shipLost.mp3", shipLostSound, -15, false, 48},
    {"Music/bomb.mp3", bombSound, -14, false, 48},
    {"Music/shield.mp3", shieldSound, -19, false, 48},
    {"Music/healthPack.mp3", healthPackSound, -19, false, 48},
    {"Music/bossDown.mp3", bossDownSound, -14, false, 48},
    {"Music/levelWon.mp3", levelWonSound, -15, false, 48},
    {"Music/levelLost.mp3", levelLostSound, -16, false, 48},
};

// The track as the game hears it: effects are mono, played on both sides; a short effect is
// measured with silence after it, so it fills a 400 ms window.
loudness::Signal signalOf(const Track& t, bool stereo) {
    loudness::Signal s{{}, 2, kRate};
    const int frames = std::max(t.frames(), stereo ? 0 : kRate / 2);
    s.samples.reserve(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float l = i < t.frames() ? t.left()[i] : 0.0f, r = i < t.frames() ? t.right()[i] : 0.0f;
        s.samples.push_back(stereo ? l : 0.5f * (l + r));
        s.samples.push_back(stereo ? r : 0.5f * (l + r));
    }
    return s;
}

double gainTo(double targetDb, double measuredDb) {
    return std::pow(10.0, (targetDb - measuredDb) / 20.0);
}

// Runs the game's own limiter round the loop twice and keeps the second turn, so the loop
// point is limited like every other frame.
void limitLoop(Track& t) {
    const int frames = t.frames();
    std::vector<float> twice(size_t(frames) * 4);
    for (int turn = 0; turn < 2; ++turn)
        for (int i = 0; i < frames; ++i) {
            twice[size_t(turn * frames + i) * 2] = t.left()[i];
            twice[size_t(turn * frames + i) * 2 + 1] = t.right()[i];
        }
    engine::Limiter limiter(kRate, 2, kMusicCeilingDb);
    limiter.process(twice.data(), twice.size() / 2);
    const size_t delay = limiter.lookAheadFrames() - 1;
    for (int i = 0; i < frames; ++i) {
        const size_t from = (size_t(frames + i) + delay) % size_t(2 * frames);
        t.left()[i] = twice[from * 2];
        t.right()[i] = twice[from * 2 + 1];
    }
}

void levelMusic(Track& t, double lufs) {
    for (int pass = 0; pass < 2; ++pass) {
        t.scale(gainTo(lufs, loudness::integratedLoudness(signalOf(t, true))));
        limitLoop(t);
    }
}

void levelEffect(Track& t, double lufs) {
    const loudness::Measurement m = loudness::measure(signalOf(t, false));
    const double gain = gainTo(lufs, m.maxMomentaryLufs);
    t.scale(std::min(gain, gainTo(kEffectTruePeakDb, m.truePeakDbtp)));
}

void run(const std::string& command, const std::string& what) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "assetgen: %s failed for %s\n", command.substr(0, command.find(' ')).c_str(),
                     what.c_str());
        std::exit(1);
    }
}

void encode(AssetStore& store, const SoundFile& sound, const std::filesystem::path& work) {
    Track track = sound.make();
    if (sound.music)
        levelMusic(track, sound.lufs);
    else
        levelEffect(track, sound.lufs);
    std::filesystem::create_directories(work);
    const std::string name = sound.name;
    const auto wav = work / (std::filesystem::path(name).filename().string() + ".wav");
    writeWav(track, wav, sound.music);
    const auto mp3 = store.pathOf(name);
    std::filesystem::create_directories(mp3.parent_path());
    // No ID3 tag and no replay-gain analysis: the output depends only on the samples.
    run("lame --quiet --noreplaygain --cbr -b " + std::to_string(sound.kbps) + " -q 2 --resample 44.1 -m " +
            (sound.music ? "j" : "m") + " '" + wav.string() + "' '" + mp3.string() + "'",
        name);
    store.listFile(name);
    if (!sound.music)
        return;
    // A fixed stream serial number, so the file depends only on the samples too.
    const std::string ogg = name.substr(0, name.rfind('.')) + ".ogg";
    run(std::string("oggenc --quiet --serial 1 ") + kOggOptions + " -o '" + store.pathOf(ogg).string() +
            "' '" + wav.string() + "'",
        ogg);
    store.listFile(ogg);
}

}  // namespace

void writeSounds(AssetStore& store, const std::filesystem::path& workDir) {
    for (const SoundFile& sound : kSounds) encode(store, sound, workDir);
}

}  // namespace assetgen
