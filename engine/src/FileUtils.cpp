/*
 * Finds resources under a root folder, reads files whole or in part, and replaces files so that a
 * reader sees either the old content or the new. Lookups try a preferred folder, then the root,
 * then a fallback. Writes go to a uniquely named temporary file that is synced and then renamed
 * over the target. The folder for saved data is worked out on request and created when needed.
 * Failed writes share one reporter, which fills the caller's string or logs.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Shared by the code that names temporaries and by temporaryPrefix, so a search by prefix keeps
// matching the files created here.
constexpr const char* kTemporaryInfix = ".tmp.";

std::string defaultWritableDir() {
    // A variable that is set but empty counts as unset. Without either variable the result is
    // empty, and callers must take that as having no folder.
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    if (xdgDataHome && *xdgDataHome)
        return std::string(xdgDataHome) + "/pelagor";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share/pelagor";
    // Not the working folder: saves would land wherever the game happened to start.
    return "";
}

std::string directoryOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare name such as "save.dat" has no parent, and "." gives syncDirectory something it can
    // open.
    return parent.empty() ? "." : parent.string();
}

// write may accept only part of the data: if 4 of 10 bytes go through, the next round sends the
// other 6 from offset 4. A signal that interrupts the call just repeats it. Empty data succeeds
// without a write.
bool writeAll(int fd, const std::string& data) {
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A return of zero sets no errno, so EIO is filled in for the caller to report.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself survive a power cut; a failure here does not undo the replacement.
void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// "<target>.tmp.<pid>.<random>": the writer's process id tells a clean-up whether it is gone.
// O_EXCL with O_NOFOLLOW never opens a file or link that someone else put there first.
int createTemporaryBeside(const std::string& fullPath, std::string& tempPath) {
    static std::mt19937 random(std::random_device{}());
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        tempPath = fullPath + kTemporaryInfix + std::to_string(::getpid()) + "." + std::to_string(random());
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name collision is worth another random number. Other errors return at once with
        // errno intact, and after the last try errno still says EEXIST.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The result is false in every case, so a caller can report and return in one statement. When
// failure is given nothing is logged, and telling the user is left to the caller.
bool reportWriteFailure(const std::string& path, const char* step, int error, std::string* failure) {
    const std::string reason = std::string(step) + " failed: " + std::strerror(error);
    if (failure)
        *failure = reason;
    else
        log("FileUtils: cannot write %s: %s", path.c_str(), reason.c_str());
    return false;
}

}  // namespace

FileUtils& FileUtils::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static FileUtils* fileUtils = new FileUtils();
    return *fileUtils;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = dir;
}

// With root "res", preferred "hd" and fallback "sd", "a.png" is looked for as res/hd/a.png,
// res/a.png and res/sd/a.png. If none exists the answer is still res/a.png, so a returned path is
// no proof that the file is there. Absolute names pass through unchecked.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!name.empty() && name.front() == '/')
        return name;
    if (!preferredFolder_.empty()) {
        std::string preferred = resourceRoot_ + "/" + preferredFolder_ + "/" + name;
        if (isFileExist(preferred))
            return preferred;
    }
    std::string atRoot = resourceRoot_ + "/" + name;
    if (!fallbackFolder_.empty() && !isFileExist(atRoot)) {
        std::string fallback = resourceRoot_ + "/" + fallbackFolder_ + "/" + name;
        if (isFileExist(fallback))
            return fallback;
    }
    return atRoot;
}

void FileUtils::setPreferredFolder(const std::string& folder) {
    preferredFolder_ = folder;
}

void FileUtils::setFallbackFolder(const std::string& folder) {
    fallbackFolder_ = folder;
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    std::error_code error;
    // The error_code overload keeps a missing or unreachable path from throwing; it simply counts
    // as no file.
    return fs::is_regular_file(fullPath, error);
}

std::optional<std::string> FileUtils::readFile(const std::string& fullPath) const {
    return readFileStart(fullPath, std::numeric_limits<size_t>::max());
}

std::optional<std::string> FileUtils::readFileStart(const std::string& fullPath, size_t maxBytes) const {
    // A directory opens fine as a stream on Linux, so check the kind first.
    if (!isFileExist(fullPath))
        return std::nullopt;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    // In blocks: a byte at a time costs more than the reading itself.
    constexpr size_t kBlock = 64 * 1024;
    std::string bytes;
    // The string grows by a block and is then trimmed to what really arrived. A limit of 100000
    // bytes takes one read of 65536 and one of 34464. A short read sets the stream's fail state,
    // which ends the loop.
    while (bytes.size() < maxBytes && in) {
        const size_t at = bytes.size();
        bytes.resize(at + std::min(kBlock, maxBytes - at));
        in.read(bytes.data() + at, static_cast<std::streamsize>(bytes.size() - at));
        bytes.resize(at + static_cast<size_t>(in.gcount()));
    }
    // Reaching the end sets eof and fail but not bad, so only a real read error discards the
    // bytes.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

void FileUtils::setWritableDir(const std::string& dir) {
    customWritableDir_ = dir;
}

std::string FileUtils::writableDir() const {
    const std::string dir = customWritableDir_.empty() ? defaultWritableDir() : customWritableDir_;
    // A folder created once is not created again while the setting stays the same. A failed one is
    // retried at each call but logged only when it differs from the last failure. The path is
    // returned either way, so a later write can still fail.
    if (!dir.empty() && dir != createdWritableDir_) {
        std::error_code error;
        fs::create_directories(dir, error);
        if (error) {
            if (dir != failedWritableDir_)
                log("FileUtils: cannot create the data folder %s: %s", dir.c_str(), error.message().c_str());
            failedWritableDir_ = dir;
        } else {
            createdWritableDir_ = dir;
        }
    }
    return dir;
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& data,
                                    std::string* failure) const {
    // The temporary file sits beside the target so the rename stays on one file system.
    std::string tempPath;
    const int fd = createTemporaryBeside(fullPath, tempPath);
    if (fd < 0)
        return reportWriteFailure(fullPath, "creating a temporary file", errno, failure);
    const char* failedStep = nullptr;
    if (!writeAll(fd, data)) {
        failedStep = "write";
    } else if (::fsync(fd) != 0) {
        failedStep = "sync";
    }
    // Saved before close can overwrite it; the value matters only when failedStep is set.
    int error = errno;
    // close runs even after a failed step, so the descriptor is not leaked, but its own error is
    // kept only if nothing failed earlier.
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "close";
        error = errno;
    }
    // rename replaces a link planted at the target itself, never the file it points to.
    if (!failedStep && ::rename(tempPath.c_str(), fullPath.c_str()) != 0) {
        failedStep = "rename";
        error = errno;
    }
    if (failedStep) {
        ::unlink(tempPath.c_str());
        return reportWriteFailure(fullPath, failedStep, error, failure);
    }
    // Comes after the rename, since it is the changed folder entry that has to reach the disk.
    syncDirectory(directoryOf(fullPath));
    return true;
}

// Tests by doing: it creates and removes a temporary beside the target and leaves the target
// alone. The answer holds only for that moment, and a full disk may still stop the real write.
bool FileUtils::canReplace(const std::string& fullPath, std::string* failure) const {
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder passes: rename would replace the
    // link itself.
    if (fs::is_directory(fs::symlink_status(fullPath, error)))
        return reportWriteFailure(fullPath, "replacing a folder", EISDIR, failure);
    std::string tempPath;
    const int fd = createTemporaryBeside(fullPath, tempPath);
    if (fd < 0)
        return reportWriteFailure(fullPath, "creating a temporary file", errno, failure);
    ::close(fd);
    ::unlink(tempPath.c_str());
    return true;
}

std::string FileUtils::temporaryPrefix(const std::string& fullPath) {
    return fullPath + kTemporaryInfix;
}

}  // namespace engine
