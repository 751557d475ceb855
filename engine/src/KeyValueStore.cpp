#include "engine/KeyValueStore.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/DataFolderLock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "pelagor-store 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kMaxStoreBytes = KeyValueStore::kMaxFileBytes;

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// Anything printable except the space keeps a key on its own field of its own line.
bool isValidKey(std::string_view key) {
    if (key.empty())
        return false;
    for (const char c : key) {
        // Through unsigned char, bytes from 0x80 up pass, so keys may hold UTF-8 text; a negative
        // char would fall under the 0x20 limit.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// The whole text must be one number that fits an int: "12x", "+5", an empty text and an
// overflowing value all fail.
bool parseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// Cuts the text before the next space off the front of line.
std::string_view takeField(std::string_view& line) {
    // With "int coins 5" this returns "int" and leaves "coins 5". Without a space the whole line
    // is the field and nothing is left.
    const size_t space = line.find(' ');
    const std::string_view field = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return field;
}

// Appended piece by piece: for "\"" + std::string GCC 12 at -O3 sees a memcpy overlap that is not there.
std::string inQuotes(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

std::string asideNameFor(const std::string& path) {
    const std::string base = path + ".unreadable";
    std::string candidate = base;
    std::error_code error;
    // Tries .unreadable, then .unreadable.1, .unreadable.2 and so on, so files set aside earlier
    // are kept. symlink_status makes a dangling link count as a taken name too.
    for (int n = 1; fs::exists(fs::symlink_status(candidate, error)); ++n) {
        candidate = base + "." + std::to_string(n);
    }
    return candidate;
}

// Moves a file the store could not read out of the way, so the next flush cannot overwrite it.
std::string setAside(const std::string& path) {
    const std::string aside = asideNameFor(path);
    std::error_code error;
    fs::rename(path, aside, error);
    if (error)
        return "it could not be moved aside (" + error.message() + ") and will be replaced at the next save";
    return "it is kept as " + aside;
}

// "<pid>.<random>" after the prefix; names without a process id come from builds before it was
// written in. A writer that still runs (this game, or one that does not lock) keeps its file.
bool writerIsGone(std::string_view suffix) {
    int pid = 0;
    const size_t dot = suffix.find('.');
    if (dot == std::string_view::npos || !parseInt(suffix.substr(0, dot), pid) || pid <= 0)
        return true;
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A save killed before its rename leaves its temporary file behind; the store in place is whole,
// so the leftovers only take space. Run only by the game that holds the folder's lock, so no
// other game can be writing one meanwhile, and only on the store's own temporaries.
void removeInterruptedSaves(const std::string& path) {
    const std::string prefix = fs::path(FileUtils::temporaryPrefix(path)).filename().string();
    std::error_code error;
    int removed = 0;
    for (fs::directory_iterator it(folderOf(path), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        if (name.starts_with(prefix) && writerIsGone(std::string_view(name).substr(prefix.size())) &&
            it->is_regular_file(ignored) && fs::remove(it->path(), ignored))
            ++removed;
    }
    if (removed > 0)
        log("KeyValueStore: removed %d temporary file%s left by an interrupted save beside %s", removed,
            removed == 1 ? "" : "s", path.c_str());
}

// One line without its end, and without what editors leave at it: a carriage return, spaces, tabs.
std::string_view takeLine(std::string_view& text) {
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    const size_t last = line.find_last_not_of(" \t\r");
    return last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
}

// Size first, so a huge file is never read; the bounded read still catches one that grows meanwhile.
std::optional<std::string> readBounded(const std::string& path, std::string& refusal) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    const std::string tooLarge = "it is over " + std::to_string(kMaxStoreBytes / 1024 / 1024) +
                                 " MiB, more than saved progress can be, and was not read";
    if (!error && size > kMaxStoreBytes) {
        refusal = tooLarge;
        return std::nullopt;
    }
    std::optional<std::string> text = FileUtils::instance().readFileStart(path, kMaxStoreBytes + 1);
    if (!text)
        refusal = "the file cannot be read";
    else if (text->size() > kMaxStoreBytes)
        refusal = tooLarge;
    return refusal.empty() ? text : std::nullopt;
}

}  // namespace

KeyValueStore& KeyValueStore::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static KeyValueStore* store = new KeyValueStore();
    return *store;
}

int KeyValueStore::getInteger(const std::string& key, int defaultValue) {
    int value = defaultValue;
    return lookUp(key, Type::Integer, value) ? value : defaultValue;
}

void KeyValueStore::setInteger(const std::string& key, int value) {
    store(key, Type::Integer, value);
}

// An entry stored as an integer under this key does not count, even if it is 0 or 1; the default
// is returned.
bool KeyValueStore::getBool(const std::string& key, bool defaultValue) {
    int value = 0;
    return lookUp(key, Type::Bool, value) ? value != 0 : defaultValue;
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    store(key, Type::Bool, value ? 1 : 0);
}

void KeyValueStore::flush() {
    ensureLoaded();
    if (!changedSinceWrite_ || readOnly_)
        return;
    const std::string path = filePath();
    std::string failure = "there is no data folder";
    if (path.empty() || !FileUtils::instance().writeFileAtomically(path, serialize(entries_), &failure)) {
        reportSaveFailure(path, failure);
        return;
    }
    changedSinceWrite_ = false;
    if (saveFailureReported_)
        log("KeyValueStore: saved progress to %s again", path.c_str());
    saveFailureReported_ = false;
    if (flushListener_)
        flushListener_();
}

void KeyValueStore::reportSaveFailure(const std::string& path, const std::string& reason) {
    // A game saves at every tap of some screens: one line, not one per save.
    if (saveFailureReported_)
        return;
    // Set before the handler runs and cleared by the next successful save, so the handler too is
    // called once per run of failures.
    saveFailureReported_ = true;
    log("KeyValueStore: cannot save progress to %s (%s); the game goes on and keeps trying", path.c_str(),
        reason.c_str());
    if (saveFailureHandler_)
        saveFailureHandler_();
}

void KeyValueStore::setSaveFailureHandler(std::function<void()> handler) {
    saveFailureHandler_ = std::move(handler);
}

std::string KeyValueStore::filePath() const {
    if (!customPath_.empty())
        return customPath_;
    const std::string dir = FileUtils::instance().writableDir();
    return dir.empty() ? std::string() : dir + "/pelagor.store";
}

// Drops the values in memory, unflushed changes included; the next access loads from the new path.
// An empty path brings back the default file.
void KeyValueStore::setFilePath(const std::string& path) {
    forgetValues();
    customPath_ = path;
}

void KeyValueStore::resetForTests() {
    forgetValues();
    customPath_.clear();
    readOnly_ = false;
    flushListener_ = nullptr;
    saveFailureHandler_ = nullptr;
    setAsideHandler_ = nullptr;
}

// Leaves value untouched when the key is missing or held under the other type.
bool KeyValueStore::lookUp(const std::string& key, Type type, int& value) {
    ensureLoaded();
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.type != type)
        return false;
    value = found->second.value;
    return true;
}

void KeyValueStore::store(const std::string& key, Type type, int value) {
    if (!isValidKey(key)) {
        log("KeyValueStore: key %s rejected: keys may not be empty or hold spaces or control characters",
            inQuotes(key).c_str());
        return;
    }
    ensureLoaded();
    const Entry entry{type, value};
    const auto [place, inserted] = entries_.try_emplace(key, entry);
    // Storing an equal value is no change and costs no write at the next flush. The type counts as
    // well: setBool(k, true) after setInteger(k, 1) replaces the entry, and getInteger then
    // returns its default.
    if (!inserted && place->second.type == type && place->second.value == value)
        return;
    place->second = entry;
    changedSinceWrite_ = true;
}

void KeyValueStore::ensureLoaded() {
    if (loaded_)
        return;
    loaded_ = true;
    const std::string path = filePath();
    if (path.empty())
        return;
    if (!readOnly_ && DataFolderLock::isHeldHere(folderOf(path)))
        removeInterruptedSaves(path);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return;
    Damage damage;
    if (const std::optional<std::string> text = readBounded(path, damage.refusal))
        damage = parse(*text, entries_);
    if (damage.refusal.empty() && damage.droppedLines == 0)
        return;
    if (!damage.refusal.empty())
        entries_.clear();
    keepDamagedFileAside(path, damage);
}

void KeyValueStore::keepDamagedFileAside(const std::string& path, const Damage& damage) {
    const std::string what = damage.refusal.empty()
                                 ? "has " + std::to_string(damage.droppedLines) + " unreadable line" +
                                       (damage.droppedLines == 1 ? "" : "s") + " (" + damage.firstDropped +
                                       "); the rest is read"
                                 : "is unreadable (" + damage.refusal + "); starting empty";
    if (readOnly_) {
        log("KeyValueStore: saved progress %s %s, the file is left as it is", path.c_str(), what.c_str());
        return;
    }
    const std::string fate = setAside(path);
    log("KeyValueStore: saved progress %s %s, %s", path.c_str(), what.c_str(), fate.c_str());
    // The file is gone from its place now: what was kept is written at once, so the next start
    // finds it even if the game ends before its next save.
    changedSinceWrite_ = true;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        flush();
    setAsideNoticePending_ = true;
    tellSetAside();
}

void KeyValueStore::tellSetAside() {
    if (!setAsideNoticePending_ || !setAsideHandler_)
        return;
    setAsideNoticePending_ = false;
    setAsideHandler_();
}

void KeyValueStore::setSetAsideHandler(std::function<void()> handler) {
    setAsideHandler_ = std::move(handler);
    tellSetAside();
}

void KeyValueStore::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
}

void KeyValueStore::forgetValues() {
    entries_.clear();
    loaded_ = false;
    changedSinceWrite_ = false;
    saveFailureReported_ = false;
    setAsideNoticePending_ = false;
}

// The one table used for both reading and writing, so a type's name in the file is the same in
// both directions.
const KeyValueStore::TypeNames& KeyValueStore::typeNames() {
    static constexpr TypeNames names{{{Type::Integer, "int"}, {Type::Bool, "bool"}}};
    return names;
}

std::optional<KeyValueStore::Type> KeyValueStore::typeNamed(std::string_view name) {
    for (const auto& [type, typeName] : typeNames()) {
        if (typeName == name)
            return type;
    }
    return std::nullopt;
}

std::string_view KeyValueStore::nameOf(Type type) {
    for (const auto& [knownType, typeName] : typeNames()) {
        if (knownType == type)
            return typeName;
    }
    return {};
}

KeyValueStore::Damage KeyValueStore::parse(const std::string& text, Entries& entries) {
    std::string_view rest = text;
    if (rest.starts_with(kByteOrderMark))
        rest.remove_prefix(kByteOrderMark.size());
    Damage damage;
    bool headerSeen = false;
    for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
        const std::string_view line = takeLine(rest);
        if (line.empty())
            continue;
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        if (!headerSeen && line != kHeader) {
            // Another format or version: none of its lines can be trusted.
            damage.refusal = at + "it does not start with " + inQuotes(kHeader);
            return damage;
        }
        const std::string problem = headerSeen ? parseLine(line, entries) : std::string();
        headerSeen = true;
        if (!problem.empty() && damage.droppedLines++ == 0)
            damage.firstDropped = at + problem;
    }
    if (!headerSeen)
        damage.refusal = text.empty() ? "the file is empty" : "it holds only blank lines";
    return damage;
}

// The first valid line of a key wins: a later one, of either type, is what an edit got wrong.
std::string KeyValueStore::parseLine(std::string_view line, Entries& entries) {
    std::string_view rest = line;
    const std::optional<Type> type = typeNamed(takeField(rest));
    const std::string_view key = takeField(rest);
    int value = 0;
    const bool valid = type && isValidKey(key) && parseInt(rest, value) &&
                       (*type == Type::Integer || value == 0 || value == 1);
    if (!valid)
        return "bad entry " + inQuotes(line.substr(0, 60));
    if (!entries.try_emplace(std::string(key), Entry{*type, value}).second)
        return "a second entry for " + inQuotes(key);
    return {};
}

// Must write what parseLine reads, such as "int coins 12". No quoting is needed because store()
// and parseLine() admit only keys without spaces or line breaks.
std::string KeyValueStore::serialize(const Entries& entries) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, entry] : entries) {
        text += nameOf(entry.type);
        text += ' ';
        text += key;
        text += ' ';
        text += std::to_string(entry.value);
        text += '\n';
    }
    return text;
}

}  // namespace engine
