/*
 * Writes a session's input down as text and plays it back frame by frame. SessionRecorder listens
 * to the engine's input tap, stamps each event with the current frame and at the end saves the lot
 * through formatRecording. loadRecordingFile goes the other way: it bounds the size, then
 * parseRecording checks version, checksum and ranges before parseBody fills the events.
 * RecordingPlayer hands them to the engine's dispatchers and the game's lifecycle calls. Writer
 * and reader must agree on the order of lines and fields, and one recorder at a time may be
 * active.
 */
#include "SessionRecording.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "NativeBridge.h"
#include "app/Difficulty.h"
#include "app/GameShape.h"
#include "app/Language.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"

namespace {

constexpr const char* kMagic = "pelagor-recording 1";
using Kind = SessionRecording::Event::Kind;

struct KindName {
    Kind kind;
    const char* name;
};
// These words are the file format, written and read through the same table. A kind without a row
// would be written as "?", which the reader refuses.
constexpr KindName kKinds[] = {{Kind::Began, "began"},
                               {Kind::Moved, "moved"},
                               {Kind::Ended, "ended"},
                               {Kind::Cancelled, "cancelled"},
                               {Kind::Back, "back"},
                               {Kind::Command, "command"},
                               {Kind::Background, "background"},
                               {Kind::Foreground, "foreground"}};

const char* kindName(Kind kind) {
    for (const KindName& k : kKinds) {
        if (k.kind == kind)
            return k.name;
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
    // Taking bytes as unsigned keeps values from 0x80 up from being sign-extended into the high
    // bits. The multiplication wraps at 64 bits, which is well defined for unsigned numbers, and
    // since it follows each byte the order of bytes counts too.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Lets the static noteLifecycle find the recorder. The constructor sets it and the destructor
// clears it, so it is null when nothing is being recorded.
SessionRecorder* activeRecorder = nullptr;

constexpr std::string_view kProgressFresh = "progress fresh";
constexpr std::string_view kProgressSaved = "progress saved ";
constexpr std::string_view kClaim = "claim ";

// The store's bytes on one line and in one field: anything outside the printable ASCII range,
// the space and '%' itself as %XX.
std::string escapeBytes(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && byte != '%') {
            text += c;
        } else {
            text += '%';
            // The high half goes first and there are always two digits: a line feed, 0x0A, becomes
            // %0a, and "a b%" becomes a%20b%25.
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
    }
    return text;
}

bool unescapeBytes(std::string_view text, std::string& bytes) {
    bytes.clear();
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            bytes += text[at];
            continue;
        }
        unsigned value = 0;
        const char* digits = text.data() + at + 1;
        // Both digits must be there and be hexadecimal: "%41" gives the byte 0x41, "%4" is too
        // short, and "%4g" stops from_chars after one digit.
        if (at + 2 >= text.size() || std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2)
            return false;
        bytes += static_cast<char>(value);
        at += 2;
    }
    return true;
}

std::string progressLine(const SessionRecording& recording) {
    // No store and an empty store stay apart: the first is "progress fresh", the second "progress
    // saved " with nothing after it.
    if (!recording.startProgress)
        return std::string(kProgressFresh) + "\n";
    return std::string(kProgressSaved) + escapeBytes(*recording.startProgress) + "\n";
}

// The header's fields within the ranges the command line allows; empty when they all are.
std::string headerFieldProblem(const SessionRecording& recording, const std::string& sound) {
    // -1 stands for no chosen level; a headless run starts a level only from 0 up.
    if (recording.startLevel < -1 || recording.startLevel > game_shape::kLastLevelIndex)
        return "start level " + std::to_string(recording.startLevel) +
               " is not -1 or a level index from 0 to " + std::to_string(game_shape::kLastLevelIndex);
    if (sound != "on" && sound != "off")
        return "sound \"" + sound + "\" is not on or off";
    const int* date = recording.date;
    // True when all three numbers are zero, which means no date was fixed. Any other triple has to
    // pass isCalendarDay.
    const bool realDay = date[0] == 0 && date[1] == 0 && date[2] == 0;
    if (!realDay && !isCalendarDay(date[0], date[1], date[2]))
        return "date " + std::to_string(date[0]) + " " + std::to_string(date[1]) + " " +
               std::to_string(date[2]) + " is not a day";
    if (recording.language != "zh" && recording.language != "en")
        return "language \"" + recording.language + "\" is not zh or en";
    return {};
}

// "end FRAMES CHECKSUM": false when either is missing or FRAMES is beyond what a run may last.
// A store past its bound is kept only to its bound and a byte, so a replay refuses it alike.
std::optional<std::string> storeFileAsFound() {
    const std::string path = engine::KeyValueStore::instance().filePath();
    if (path.empty())
        return std::nullopt;
    return engine::FileUtils::instance().readFileStart(path, engine::KeyValueStore::kMaxFileBytes + 1);
}

bool parseEndLine(std::string_view line, long& frames, uint64_t& stored) {
    line.remove_prefix(std::string_view("end ").size());
    const char* end = line.data() + line.size();
    const auto [afterFrames, framesError] = std::from_chars(line.data(), end, frames);
    if (framesError != std::errc() || afterFrames == end || *afterFrames != ' ')
        return false;
    const auto [afterSum, sumError] = std::from_chars(afterFrames + 1, end, stored, 16);
    return sumError == std::errc() && (afterSum == end || *afterSum == '\n');
}

// "claim LEVEL SCORE DIFFICULTY": a level index, a total no run can pass, a mode's word.
bool parseClaim(const std::string& line, SessionRecording& recording) {
    std::istringstream fields(line.substr(kClaim.size()));
    SessionRecording::Claim claim;
    std::string rest;
    if (!(fields >> claim.level >> claim.score >> claim.difficulty) || (fields >> rest) || claim.level < 0 ||
        claim.level > game_shape::kLastLevelIndex || claim.score < 0)
        return false;
    const std::span<const Difficulty::ModeRow> modes = Difficulty::modes();
    if (std::none_of(modes.begin(), modes.end(),
                     [&](const Difficulty::ModeRow& m) { return claim.difficulty == m.word; }))
        return false;
    recording.claim = claim;
    return true;
}

// The progress line (older recordings have none), the events in frame order, then the claim
// (older recordings and sessions that finished no battle have none).
bool parseBody(std::istream& in, SessionRecording& recording, std::string& error) {
    std::string line;
    long previous = 0;
    // first holds for the first line alone, even after a continue, because the loop header clears
    // it. A progress line further down is taken for an event and refused.
    for (bool first = true; std::getline(in, line); first = false) {
        // The claim closes the body, so a second claim is refused as well.
        if (recording.claim) {
            error = "a line after the claim";
            return false;
        }
        if (line.starts_with(kClaim)) {
            if (parseClaim(line, recording))
                continue;
            error = "damaged claim line \"" + line.substr(0, 80) + "\"";
            return false;
        }
        if (first && line == kProgressFresh)
            continue;
        if (first && line.starts_with(kProgressSaved)) {
            std::string bytes;
            if (!unescapeBytes(std::string_view(line).substr(kProgressSaved.size()), bytes)) {
                error = "damaged progress line";
                return false;
            }
            recording.startProgress = std::move(bytes);
            continue;
        }
        std::istringstream fields(line);
        SessionRecording::Event e;
        std::string kind;
        // previous starts at 0 and so also refuses negative frames. A frame equal to the length is
        // allowed: a quit at frame 5 is applied before that step, so input of frame 5 can stand in
        // a recording of 5 frames. Command ids are bounded here because the player casts them
        // straight to KeyCommand.
        if (!(fields >> e.frame >> kind >> e.id >> e.location.x >> e.location.y) ||
            !kindFromName(kind, e.kind) || e.frame < previous || e.frame > recording.frames ||
            (e.kind == Kind::Command &&
             (e.id < 0 || e.id > static_cast<int>(engine::KeyCommand::SlowFlightEnd)))) {
            error = "damaged event line \"" + line.substr(0, 80) + "\"";
            return false;
        }
        previous = e.frame;
        recording.events.push_back(e);
    }
    return true;
}

}  // namespace

const char* recordingVersion() {
    return PELAGOR_VERSION;
}

// Builds the text in the order parseRecording reads it; a field added or moved here has to change
// there too.
std::string formatRecording(const SessionRecording& recording) {
    std::string text = std::string(kMagic) + "\nversion " + recordingVersion() + "\n";
    text += "start-level " + std::to_string(recording.startLevel) + "\n";
    text += std::string("sound ") + (recording.soundOn ? "on" : "off") + "\n";
    text += "date " + std::to_string(recording.date[0]) + " " + std::to_string(recording.date[1]) + " " +
            std::to_string(recording.date[2]) + "\n";
    text += "language " + recording.language + "\n";
    text += progressLine(recording);
    char line[128];
    for (const SessionRecording::Event& e : recording.events) {
        // %.9g gives back the very same float when read again.
        std::snprintf(line, sizeof line, "%ld %s %d %.9g %.9g\n", e.frame, kindName(e.kind), e.id,
                      double(e.location.x), double(e.location.y));
        text += line;
    }
    if (recording.claim)
        text += std::string(kClaim) + std::to_string(recording.claim->level) + " " +
                std::to_string(recording.claim->score) + " " + recording.claim->difficulty + "\n";
    // The sum covers everything up to and including the line break before "end", the same stretch
    // parseRecording cuts out as body. A run of 600 frames ends with "end 600 " and 16 hexadecimal
    // digits.
    std::snprintf(line, sizeof line, "end %ld %016" PRIx64 "\n", recording.frames, checksum(text));
    return text + line;
}

bool parseRecording(const std::string& text, SessionRecording& recording, std::string& error) {
    // The search runs from the back and wants a line break in front, so it finds the last line
    // that begins with "end ".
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
    // A recording holds input rather than outcomes, and a game that behaves otherwise would play
    // it differently, so the versions must be equal.
    if (version != recordingVersion()) {
        error = "made by version " + version + ", this is version " + recordingVersion();
        return false;
    }
    std::string sound;
    if (!(in >> word >> recording.startLevel) || word != "start-level" || !(in >> word >> sound) ||
        word != "sound" || !(in >> word >> recording.date[0] >> recording.date[1] >> recording.date[2]) ||
        word != "date" || !(in >> word >> recording.language) || word != "language") {
        error = "damaged header";
        return false;
    }
    uint64_t stored = 0;
    // Ranges are judged only once the checksum holds, so damage is reported as damage and not as
    // an odd value.
    if (!parseEndLine(std::string_view(text).substr(endLine + 1), recording.frames, stored) ||
        stored != checksum(body)) {
        error = "damaged (its checksum does not match)";
        return false;
    }
    error = headerFieldProblem(recording, sound);
    if (recording.frames < 0 || recording.frames > kMaxFrames)
        error = "its length of " + std::to_string(recording.frames) + " frames is not from 0 to " +
                std::to_string(kMaxFrames) + ", the most a run may have";
    if (!error.empty())
        return false;
    recording.soundOn = sound == "on";
    // The extraction stopped right after the language, so this takes the rest of that line.
    // Without it parseBody would get an empty first line and refuse it as an event.
    std::getline(in, line);
    return parseBody(in, recording, error);
}

bool loadRecordingFile(const std::string& path, SessionRecording& recording) {
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    if (!sizeError && bytes > std::uintmax_t(kMaxRecordingBytes)) {
        std::fprintf(stderr,
                     "pelagor: recording \"%s\" is %ju bytes, more than the %ld a recording may have\n",
                     path.c_str(), bytes, kMaxRecordingBytes);
        return false;
    }
    // One byte more than the limit is enough to tell a file that is too large from one that just
    // fits, without reading the rest.
    const std::optional<std::string> text =
        engine::FileUtils::instance().readFileStart(path, size_t(kMaxRecordingBytes) + 1);
    // Set beforehand for the cases where parsing is not reached; parseRecording puts its own
    // message here when it fails.
    std::string error = text && text->size() > size_t(kMaxRecordingBytes)
                            ? "it grew past the size a recording may have"
                            : "cannot be read";
    if (text && text->size() <= size_t(kMaxRecordingBytes) && parseRecording(*text, recording, error))
        return true;
    std::fprintf(stderr, "pelagor: recording \"%s\": %s\n", path.c_str(), error.c_str());
    return false;
}

void applyRecordedOptions(const SessionRecording& recording, HostOptions& options) {
    // These replace what the command line said; options not listed keep their values, the frame
    // limit among them.
    options.startLevel = recording.startLevel;
    options.soundOn = recording.soundOn;
    options.dateYear = recording.date[0];
    options.dateMonth = recording.date[1];
    options.dateDay = recording.date[2];
    options.language = recording.language;
}

SessionRecorder::SessionRecorder(const HostOptions& options) {
    // Read as the recorder is built, so the recorder has to exist before the game changes its
    // progress.
    recording_.startProgress = storeFileAsFound();
    recording_.startLevel = options.startLevel;
    recording_.soundOn = options.soundOn;
    recording_.date[0] = options.dateYear;
    recording_.date[1] = options.dateMonth;
    recording_.date[2] = options.dateDay;
    // This records the language in force rather than the option's text, so the language has to be
    // settled before.
    recording_.language = Language::current() == Language::Code::English ? "en" : "zh";
    activeRecorder = this;
    // The tap holds a plain pointer to this object, which must stay where it is until the
    // destructor takes the tap away.
    engine::setInputTap([this](const engine::InputEvent& e) {
        // Indexed by the engine's event kind, so the order has to follow that enum. Background and
        // Foreground have no place here because they arrive through noteLifecycle.
        static constexpr Kind kFromEngine[] = {Kind::Began,     Kind::Moved, Kind::Ended,
                                               Kind::Cancelled, Kind::Back,  Kind::Command};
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

void SessionRecorder::noteResult(const SessionRecording::Claim& claim) {
    // The first result stays; later battles of the session do not replace it.
    if (!recording_.claim)
        recording_.claim = claim;
}

void SessionRecorder::noteLifecycle(bool background) {
    if (activeRecorder)
        activeRecorder->add(background ? Kind::Background : Kind::Foreground, 0, {});
}

bool SessionRecorder::save(const std::string& path, long framesRun) const {
    // Works on a copy, since only the saved text gets the length and the recorder itself stays as
    // it was.
    SessionRecording done = recording_;
    done.frames = framesRun;
    std::string failure;
    if (engine::FileUtils::instance().writeFileAtomically(path, formatRecording(done), &failure))
        return true;
    std::fprintf(stderr, "pelagor: cannot write the recording \"%s\" (%s)\n", path.c_str(), failure.c_str());
    return false;
}

void RecordingPlayer::applyFrame(long frame) {
    engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
    // The cursor only moves forward, and <= lets events of a skipped frame catch up, in recorded
    // order.
    for (; next_ < recording_.events.size() && recording_.events[next_].frame <= frame; ++next_) {
        const SessionRecording::Event& e = recording_.events[next_];
        switch (e.kind) {
            case Kind::Began:
                touches.touchBegan(e.id, e.location);
                break;
            case Kind::Moved:
                touches.touchMoved(e.id, e.location);
                break;
            case Kind::Ended:
                touches.touchEnded(e.id, e.location);
                break;
            case Kind::Cancelled:
                touches.touchCancelled(e.id, e.location);
                break;
            case Kind::Back:
                engine::KeyDispatcher::instance().backPressed();
                break;
            case Kind::Command:
                engine::KeyDispatcher::instance().command(static_cast<engine::KeyCommand>(e.id));
                break;
            case Kind::Background:
                pelagor::enterBackground();
                break;
            case Kind::Foreground:
                pelagor::enterForeground();
                break;
        }
    }
}
