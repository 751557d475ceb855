/*
 * Takes an exclusive flock on a file inside a data folder and ties it to the lifetime of the
 * returned object. On success, take hands the open descriptor and the folder's comparable name to
 * the constructor, which adds that name to a list shared by the whole process. isHeldHere consults
 * that list without touching the lock file. The destructor removes the name and closes the
 * descriptor.
 */
#include "engine/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

// Two spellings of one folder ("data", "./data/") are one lock.
std::string comparable(const std::string& dir) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(dir.empty() ? "." : dir, error);
    // If the path cannot be resolved, the spelling given is compared as it stands.
    return error ? dir : canonical.lexically_normal().string();
}

std::vector<std::string>& heldHere() {
    // Never destroyed, so a lock released late at exit still finds it.
    static auto* held = new std::vector<std::string>();
    return *held;
}

// A folder the game may only read still locks: flock needs no write access.
int openLockFile(const std::string& path) {
    const int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::open(path.c_str(), O_RDWR | flags, 0644);
    // Only a refusal of write access leads to the second open. That one cannot create the file, so
    // it succeeds only where a lock file already exists.
    if (fd >= 0 || (errno != EACCES && errno != EROFS))
        return fd;
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::string& dir, Outcome& outcome,
                                                     std::string& reason) {
    const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + kFileName;
    const int fd = openLockFile(path);
    if (fd < 0) {
        outcome = Outcome::Failed;
        reason = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // LOCK_NB makes a taken lock fail at once instead of blocking the caller.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // flock belongs to the open file, not the process, so a second take on a folder this
        // process already holds also ends as HeldByAnother.
        outcome = error == EWOULDBLOCK ? Outcome::HeldByAnother : Outcome::Failed;
        reason = outcome == Outcome::HeldByAnother ? "another game holds " + path
                                                   : "cannot lock " + path + ": " + std::strerror(error);
        return nullptr;
    }
    outcome = Outcome::Taken;
    reason.clear();
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd, comparable(dir)));
}

bool DataFolderLock::isHeldHere(const std::string& dir) {
    const std::vector<std::string>& held = heldHere();
    return std::find(held.begin(), held.end(), comparable(dir)) != held.end();
}

DataFolderLock::DataFolderLock(int fd, std::string dir) : fd_(fd), dir_(std::move(dir)) {
    heldHere().push_back(dir_);
}

DataFolderLock::~DataFolderLock() {
    std::vector<std::string>& held = heldHere();
    const auto found = std::find(held.begin(), held.end(), dir_);
    if (found != held.end())
        held.erase(found);
    ::close(fd_);
}

}  // namespace engine
