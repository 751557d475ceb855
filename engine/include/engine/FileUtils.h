#pragma once
// Where the game's files live, and reading and writing them safely.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Resolves resource names against the resource folder and owns the user's writable folder.
class FileUtils {
  public:
    // The one instance the whole engine uses.
    static FileUtils& instance();

    // Set the folder that resource names are resolved against (default "Resources", relative to cwd).
    void setResourceRoot(const std::string& dir);

    // The folder that resource names are resolved against.
    const std::string& resourceRoot() const { return resourceRoot_; }

    // Absolute paths come back unchanged; other names are joined to the resource root (no existence check),
    // or to its preferred folder when the file exists there, or to its fallback folder when only
    // that one has it.
    std::string fullPathForFilename(const std::string& name) const;

    // A folder under the resource root whose files stand in for the root's own (a language's
    // pictures, say); empty for none.
    void setPreferredFolder(const std::string& folder);

    // A folder under the resource root whose files stand in when the root has none (a host that
    // fetches some pictures later shows another language's twin meanwhile); empty for none.
    void setFallbackFolder(const std::string& folder);

    // True when the path names a regular file.
    bool isFileExist(const std::string& fullPath) const;

    // The whole file as bytes, or nullopt when it cannot be read; callers log with their own context.
    std::optional<std::string> readFile(const std::string& fullPath) const;
    // The first maxBytes of the file (all of a shorter one), or nullopt when it cannot be read.
    std::optional<std::string> readFileStart(const std::string& fullPath, size_t maxBytes) const;

    // Use this folder for the user's data instead of the default one; an empty dir restores the default.
    void setWritableDir(const std::string& dir);

    // The user's data folder ($XDG_DATA_HOME/pelagor, else $HOME/.local/share/pelagor), created on
    // first use; empty when neither variable is set and no folder was given, so nothing is saved.
    std::string writableDir() const;

    // Replace the file's content in one step and return true; on failure return false and put
    // the reason in failure, or log it when failure is null. The bytes go to a new temporary file
    // beside it (never one or a link that was already there), are synced and renamed into place,
    // so a link planted at fullPath is replaced, not followed. Every file the game writes goes
    // through here.
    bool writeFileAtomically(const std::string& fullPath, const std::string& data,
                             std::string* failure = nullptr) const;

    // True when writeFileAtomically could replace fullPath now (a temporary beside it can be made
    // and fullPath is no folder), so a run can refuse at its start what would fail at its end.
    bool canReplace(const std::string& fullPath, std::string* failure) const;

    // What the names of writeFileAtomically's temporary files for fullPath begin with; the
    // process id of their writer follows it, then a dot.
    static std::string temporaryPrefix(const std::string& fullPath);

  private:
    FileUtils() = default;

    std::string resourceRoot_ = "Resources";
    std::string preferredFolder_;
    std::string fallbackFolder_;
    std::string customWritableDir_;
    mutable std::string createdWritableDir_;
    mutable std::string failedWritableDir_;  // reported once, not at every save
};

}  // namespace engine
