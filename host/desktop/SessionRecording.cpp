#include "SessionRecording.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "NativeBridge.h"
#include "app/Language.h"
#include "engine/FileUtils.h"

namespace {

constexpr const char* kMagic = "pelagor-recording 1";
using Kind = SessionRecording::Event::Kind;

struct KindName {
    Kind kind;
    const char* name;
};
constexpr KindName kKinds[] = {{Kind::Began, "began"}, {Kind::Moved, "moved"},   {Kind::Ended, "ended"},
                               {Kind::Cancelled, "cancelled"}, {Kind::Back, "back"}, {Kind::Command, "command"},
                               {Kind::Background, "background"},
                               {Kind::Foreground, "foreground"}};

const char* kindName(Kind kind) {
    for (const KindName& k : kKinds) {
        if (k.kind == kind) return k.name;
    }
    return "?";
}

bool kindFromName(const std::string& name, Kind& kind) {
    for (const KindName& k : kKinds) {
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

uint64_t checksum(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

SessionRecorder* activeRecorder = nullptr;

}  // namespace

const char* recordingVersion() { return PELAGOR_VERSION; }

std::string formatRecording(const SessionRecording& recording) {
    std::string text = std::string(kMagic) + "\nversion " + recordingVersion() + "\n";
    text += "start-level " + std::to_string(recording.startLevel) + "\n";
    text += std::string("sound ") + (recording.soundOn ? "on" : "off") + "\n";
    text += "date " + std::to_string(recording.date[0]) + " " + std::to_string(recording.date[1]) + " " +
            std::to_string(recording.date[2]) + "\n";
    text += "language " + recording.language + "\n";
    char line[128];
    for (const SessionRecording::Event& e : recording.events) {
        // %.9g gives back the very same float when read again.
        std::snprintf(line, sizeof line, "%ld %s %d %.9g %.9g\n", e.frame, kindName(e.kind), e.id, double(e.location.x),
                      double(e.location.y));
        text += line;
    }
    std::snprintf(line, sizeof line, "end %ld %016" PRIx64 "\n", recording.frames, checksum(text));
    return text + line;
}

bool parseRecording(const std::string& text, SessionRecording& recording, std::string& error) {
    const size_t endLine = text.rfind("\nend ");
    if (text.rfind(kMagic, 0) != 0 || endLine == std::string::npos) {
        error = "not a pelagor recording, or cut short";
        return false;
    }
    const std::string body = text.substr(0, endLine + 1);
    std::istringstream in(body);
    std::string line, word, version;
    std::getline(in, line);
    if (!(in >> word >> version) || word != "version") {
        error = "no version line";
        return false;
    }
    if (version != recordingVersion()) {
        error = "made by version " + version + ", this is version " + recordingVersion();
        return false;
    }
    std::string sound;
    if (!(in >> word >> recording.startLevel) || word != "start-level" || !(in >> word >> sound) || word != "sound" ||
        !(in >> word >> recording.date[0] >> recording.date[1] >> recording.date[2]) || word != "date" ||
        !(in >> word >> recording.language) || word != "language") {
        error = "damaged header";
        return false;
    }
    recording.soundOn = sound == "on";
    uint64_t stored = 0;
    if (std::sscanf(text.c_str() + endLine + 1, "end %ld %" SCNx64, &recording.frames, &stored) != 2 ||
        stored != checksum(body)) {
        error = "damaged (its checksum does not match)";
        return false;
    }
    std::getline(in, line);
    long previous = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        SessionRecording::Event e;
        std::string kind;
        if (!(fields >> e.frame >> kind >> e.id >> e.location.x >> e.location.y) || !kindFromName(kind, e.kind) ||
            e.frame < previous || e.frame > recording.frames ||
            (e.kind == Kind::Command && (e.id < 0 || e.id > static_cast<int>(engine::KeyCommand::SlowFlightEnd)))) {
            error = "damaged event line \"" + line + "\"";
            return false;
        }
        previous = e.frame;
        recording.events.push_back(e);
    }
    return true;
}

bool loadRecordingFile(const std::string& path, SessionRecording& recording) {
    const std::optional<std::string> text = engine::FileUtils::instance().readFile(path);
    std::string error = "cannot be read";
    if (text && parseRecording(*text, recording, error)) return true;
    std::fprintf(stderr, "pelagor: recording \"%s\": %s\n", path.c_str(), error.c_str());
    return false;
}

void applyRecordedOptions(const SessionRecording& recording, HostOptions& options) {
    options.startLevel = recording.startLevel;
    options.soundOn = recording.soundOn;
    options.dateYear = recording.date[0];
    options.dateMonth = recording.date[1];
    options.dateDay = recording.date[2];
    options.language = recording.language;
}

SessionRecorder::SessionRecorder(const HostOptions& options) {
    recording_.startLevel = options.startLevel;
    recording_.soundOn = options.soundOn;
    recording_.date[0] = options.dateYear;
    recording_.date[1] = options.dateMonth;
    recording_.date[2] = options.dateDay;
    recording_.language = Language::current() == Language::Code::English ? "en" : "zh";
    activeRecorder = this;
    engine::setInputTap([this](const engine::InputEvent& e) {
        static constexpr Kind kFromEngine[] = {Kind::Began, Kind::Moved, Kind::Ended,
                                               Kind::Cancelled, Kind::Back, Kind::Command};
        add(kFromEngine[static_cast<int>(e.kind)], e.id, e.location);
    });
}

SessionRecorder::~SessionRecorder() {
    engine::setInputTap(nullptr);
    activeRecorder = nullptr;
}

void SessionRecorder::add(Kind kind, int id, engine::Vec2 location) {
    recording_.events.push_back({frame_, kind, id, location});
}

void SessionRecorder::noteLifecycle(bool background) {
    if (activeRecorder) activeRecorder->add(background ? Kind::Background : Kind::Foreground, 0, {});
}

bool SessionRecorder::save(const std::string& path, long framesRun) const {
    SessionRecording done = recording_;
    done.frames = framesRun;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << formatRecording(done);
    if (file.flush()) return true;
    std::fprintf(stderr, "pelagor: cannot write the recording \"%s\"\n", path.c_str());
    return false;
}

void RecordingPlayer::applyFrame(long frame) {
    engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
    for (; next_ < recording_.events.size() && recording_.events[next_].frame <= frame; ++next_) {
        const SessionRecording::Event& e = recording_.events[next_];
        switch (e.kind) {
            case Kind::Began: touches.touchBegan(e.id, e.location); break;
            case Kind::Moved: touches.touchMoved(e.id, e.location); break;
            case Kind::Ended: touches.touchEnded(e.id, e.location); break;
            case Kind::Cancelled: touches.touchCancelled(e.id, e.location); break;
            case Kind::Back: engine::KeyDispatcher::instance().backPressed(); break;
            case Kind::Command: engine::KeyDispatcher::instance().command(static_cast<engine::KeyCommand>(e.id)); break;
            case Kind::Background: pelagor::enterBackground(); break;
            case Kind::Foreground: pelagor::enterForeground(); break;
        }
    }
}
