#pragma once
// One game per data folder: a lock the kernel gives back when its process ends, however it ends.
#include <memory>
#include <string>

namespace engine {

// An exclusive flock on the folder's "pelagor.lock", held while the object lives. Only the holder
// may tidy the folder (a save's leftovers), since no other game can be writing there meanwhile.
class DataFolderLock {
  public:
    enum class Outcome { Taken, HeldByAnother, Failed };

    // Takes the lock without waiting; null when it is held elsewhere or the lock file cannot be
    // opened, with the outcome (and, when it failed, the reason) filled in.
    static std::unique_ptr<DataFolderLock> take(const std::string& dir, Outcome& outcome,
                                                std::string& reason);

    // True while this process holds the lock on dir.
    static bool isHeldHere(const std::string& dir);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    static constexpr const char* kFileName = "pelagor.lock";

  private:
    DataFolderLock(int fd, std::string dir);

    int fd_;
    std::string dir_;  // as isHeldHere compares it
};

}  // namespace engine
