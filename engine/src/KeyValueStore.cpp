#include "engine/KeyValueStore.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "pelagor-store 1";

// Anything printable except the space keeps a key on its own field of its own line.
bool isValidKey(std::string_view key) {
    if (key.empty())
        return false;
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

bool parseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// Cuts the text before the next space off the front of line.
std::string_view takeField(std::string_view& line) {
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

// A save killed before its rename leaves its temporary file (see writeFileAtomically) behind;
// the store in place is whole, so the leftovers only take space.
void removeInterruptedSaves(const std::string& path) {
    const fs::path store(path);
    const std::string prefix = store.filename().string() + ".tmp.";
    std::error_code error;
    int removed = 0;
    for (fs::directory_iterator it(store.parent_path().empty() ? "." : store.parent_path(), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        if (name.starts_with(prefix) && it->is_regular_file(ignored) && fs::remove(it->path(), ignored))
            ++removed;
    }
    if (removed > 0)
        log("KeyValueStore: removed %d temporary file%s left by an interrupted save beside %s", removed,
            removed == 1 ? "" : "s", path.c_str());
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

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) {
    int value = 0;
    return lookUp(key, Type::Bool, value) ? value != 0 : defaultValue;
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    store(key, Type::Bool, value ? 1 : 0);
}

void KeyValueStore::flush() {
    ensureLoaded();
    if (!changedSinceWrite_)
        return;
    const std::string path = filePath();
    std::string failure;
    if (!FileUtils::instance().writeFileAtomically(path, serialize(entries_), &failure)) {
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
    return customPath_.empty() ? FileUtils::instance().writableDir() + "/pelagor.store" : customPath_;
}

void KeyValueStore::setFilePath(const std::string& path) {
    forgetValues();
    customPath_ = path;
}

void KeyValueStore::resetForTests() {
    forgetValues();
    customPath_.clear();
    flushListener_ = nullptr;
    saveFailureHandler_ = nullptr;
}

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
    removeInterruptedSaves(path);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return;
    const std::optional<std::string> text = FileUtils::instance().readFile(path);
    const std::string problem = text ? parse(*text, entries_) : "the file cannot be read";
    if (problem.empty())
        return;
    entries_.clear();
    // The file is gone from its place now, so the next flush must write one even if nothing changes.
    changedSinceWrite_ = true;
    const std::string fate = setAside(path);
    log("KeyValueStore: saved progress %s is unreadable (%s); starting empty, %s", path.c_str(),
        problem.c_str(), fate.c_str());
}

void KeyValueStore::forgetValues() {
    entries_.clear();
    loaded_ = false;
    changedSinceWrite_ = false;
    saveFailureReported_ = false;
}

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

std::string KeyValueStore::parse(const std::string& text, Entries& entries) {
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        ++lineNumber;
        std::string problem;
        if (lineNumber == 1) {
            if (line != kHeader)
                problem = "it does not start with " + inQuotes(kHeader);
        } else {
            problem = parseLine(line, entries);
        }
        if (!problem.empty())
            return "line " + std::to_string(lineNumber) + ": " + problem;
    }
    if (lineNumber == 0)
        return "the file is empty";
    return {};
}

std::string KeyValueStore::parseLine(std::string_view line, Entries& entries) {
    std::string_view rest = line;
    const std::optional<Type> type = typeNamed(takeField(rest));
    const std::string_view key = takeField(rest);
    int value = 0;
    const bool valid = type && isValidKey(key) && parseInt(rest, value) &&
                       (*type == Type::Integer || value == 0 || value == 1);
    if (!valid)
        return "bad entry " + inQuotes(line.substr(0, 60));
    entries.insert_or_assign(std::string(key), Entry{*type, value});
    return {};
}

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
