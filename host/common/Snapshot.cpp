/*
 * Writes the game's state as one JSON object, with the log lines and sound effects gathered since
 * the previous snapshot. A log sink fills lines_ for as long as the writer lives; takeSnapshot
 * empties it and takes the recorder's effects, while config, scene and music are read as they
 * stand. An extra call therefore leaves less for the next one.
 */
#include "Snapshot.h"

#include <fstream>

#include "app/Config.h"
#include "app/ConfigSnapshot.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/JsonWriter.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/NodeSnapshot.h"
#include "engine/RecordingAudioBackend.h"

namespace {

void writeSounds(engine::JsonWriter& out, engine::RecordingAudioBackend* recorder) {
    out.key("sounds").beginArray();
    if (recorder) {
        for (const engine::RecordingAudioBackend::EffectEvent& effect : recorder->takeEffects()) {
            out.beginObject();
            out.key("file").value(effect.name);
            out.key("loop").value(effect.loop);
            out.key("volume").value(effect.volume);
            out.endObject();
        }
    }
    out.endArray();
}

// Writes null without a recorder or a track, so a paused track still differs from none.
void writeMusic(engine::JsonWriter& out, engine::RecordingAudioBackend* recorder) {
    out.key("music");
    if (!recorder || !recorder->music()) {
        out.null();
        return;
    }
    const auto& music = *recorder->music();
    out.beginObject();
    out.key("file").value(music.name);
    out.key("playing").value(music.playing);
    out.key("paused").value(music.paused);
    out.key("volume").value(recorder->musicVolume());
    out.endObject();
}

}  // namespace

// The sink captures this, so the writer must stay at one address until the destructor removes the
// sink.
SnapshotWriter::SnapshotWriter()
    : sinkHandle_(engine::addLogSink([this](const std::string& line) { lines_.push_back(line); })) {}

SnapshotWriter::~SnapshotWriter() {
    engine::removeLogSink(sinkHandle_);
}

std::string SnapshotWriter::takeSnapshot(long frame) {
    // Null under any other audio backend; the snapshot then has an empty sounds list and null
    // music.
    auto* recorder = dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioEngine::instance().backend());
    engine::JsonWriter out;
    out.beginObject();
    out.key("frame").value(frame);
    out.key("config");
    writeConfigSnapshot(out, *Config::sharedConfig());
    out.key("scene");
    if (engine::Scene* scene = engine::Director::instance().runningScene()) {
        engine::writeNodeTree(out, *scene);
    } else {
        out.null();
    }
    out.key("log").beginArray();
    for (const std::string& line : lines_) out.value(line);
    out.endArray();
    lines_.clear();
    writeSounds(out, recorder);
    writeMusic(out, recorder);
    out.endObject();
    return out.take();
}

bool SnapshotWriter::writeSnapshot(const std::string& path, long frame) {
    const std::string json = takeSnapshot(frame);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << json << '\n';
    // The flush pushes buffered text out, so a failed write shows here as well as a failed open.
    // The message logged next reaches lines_ and so appears in the following snapshot.
    if (!file.flush()) {
        engine::log("snapshot: cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}
