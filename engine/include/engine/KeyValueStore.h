#pragma once
// The saved-progress store: integers and bools by key, persisted at flush.
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Typed values by key in a text file under the user's data folder; values reach the file only at flush.
//
// The file is "pelagor-store 1" followed by one "int KEY VALUE" or "bool KEY 0|1" line per entry.
// What editors leave is read as nothing: a byte-order mark, blank lines, spaces or tabs at a line's
// end, CRLF. A line that cannot be read costs that line only (its key keeps its default) and a
// key's first valid line wins; the damaged file is then kept aside and the game told once.
// A file that is not a store at all, or over 1 MiB, is kept aside whole and the store starts empty.
// Keys may not be empty or hold whitespace or control characters, so a key can never corrupt the file.
class KeyValueStore {
  public:
    // The one store the game saves its progress in.
    static KeyValueStore& instance();

    // A file past this size is not read: no game's progress comes near it.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // The integer stored under key, or defaultValue when there is none (or it is a bool).
    int getInteger(const std::string& key, int defaultValue);

    // Store an integer under key, in memory until the next flush.
    void setInteger(const std::string& key, int value);

    // The bool stored under key, or defaultValue when there is none (or it is an integer).
    bool getBool(const std::string& key, bool defaultValue);

    // Store a bool under key, in memory until the next flush.
    void setBool(const std::string& key, bool value);

    // Write everything set so far to the file in one atomic replacement; nothing is written when
    // no value changed since the last flush or load.
    void flush();

    // Called after every flush that wrote the file; a host that keeps files in memory copies them
    // to lasting storage here. An empty function removes the listener.
    void setFlushListener(std::function<void()> listener) { flushListener_ = std::move(listener); }

    // The file the store reads and writes (default: the writable folder's "pelagor.store").
    std::string filePath() const;

    // Use another file; the in-memory values are forgotten and that file is read on next access.
    void setFilePath(const std::string& path);

    // Called once when a save first fails (the folder refuses writes, the disk is full), so the
    // game can tell the player; the failure itself is logged once, and later saves keep trying.
    void setSaveFailureHandler(std::function<void()> handler);

    // Called once when a damaged file was kept aside, at once if that happened before the call,
    // so the game can tell the player in its own language.
    void setSetAsideHandler(std::function<void()> handler);

    // A second game on a folder another one holds only reads: it never writes, moves or tidies
    // anything there.
    void setReadOnly(bool readOnly);

    // Forget the in-memory values and any custom path (tests only).
    void resetForTests();

  private:
    enum class Type { Integer, Bool };

    struct Entry {
        Type type;
        int value;
    };

    using Entries = std::map<std::string, Entry, std::less<>>;

    // What reading found wrong: the whole file (refusal: nothing kept) or some of its lines.
    struct Damage {
        std::string refusal;
        int droppedLines = 0;
        std::string firstDropped;
    };
    using TypeNames = std::array<std::pair<Type, std::string_view>, 2>;

    KeyValueStore() = default;

    bool lookUp(const std::string& key, Type type, int& value);
    void store(const std::string& key, Type type, int value);
    void ensureLoaded();
    void forgetValues();
    void reportSaveFailure(const std::string& path, const std::string& reason);
    void keepDamagedFileAside(const std::string& path, const Damage& damage);
    void tellSetAside();

    // Fills entries from the file's text with every line that reads.
    static Damage parse(const std::string& text, Entries& entries);
    static std::string parseLine(std::string_view line, Entries& entries);
    static std::string serialize(const Entries& entries);
    static const TypeNames& typeNames();
    static std::optional<Type> typeNamed(std::string_view name);
    static std::string_view nameOf(Type type);

    Entries entries_;
    std::string customPath_;
    bool loaded_ = false;
    bool changedSinceWrite_ = false;
    std::function<void()> flushListener_;
    bool saveFailureReported_ = false;
    std::function<void()> saveFailureHandler_;
    bool readOnly_ = false;
    bool setAsideNoticePending_ = false;
    std::function<void()> setAsideHandler_;
};

}  // namespace engine
