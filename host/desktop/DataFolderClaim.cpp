/*
 * Decides whether this run may use the writable data folder, and keeps the lock it takes. A
 * read-only run switches the key-value store to read-only and asks for no lock. Otherwise only a
 * folder held by another game refuses the run; a lock that fails for other reasons lets it go on.
 */
#include "DataFolderClaim.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/DataFolderLock.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"

namespace {

// Never destroyed: the lock lasts until the process ends.
std::unique_ptr<engine::DataFolderLock>& heldLock() {
    static auto* held = new std::unique_ptr<engine::DataFolderLock>();
    return *held;
}

}  // namespace

FolderClaim claimDataFolder(const HostOptions& options) {
    // The folder is the one FileUtils has now, not options.dataDir, so callers apply the path
    // options first.
    const std::string dir = engine::FileUtils::instance().writableDir();
    if (options.readOnly) {
        engine::KeyValueStore::instance().setReadOnly(true);
        return FolderClaim::ReadOnly;
    }
    engine::DataFolderLock::Outcome outcome{};
    std::string reason;
    std::unique_ptr<engine::DataFolderLock> lock = engine::DataFolderLock::take(dir, outcome, reason);
    if (outcome == engine::DataFolderLock::Outcome::HeldByAnother) {
        std::fprintf(stderr,
                     "pelagor: %s on the data folder \"%s\"; switch to it, or give this one another "
                     "--data-dir (or --headless --read-only)\n",
                     kAlreadyRunning, dir.c_str());
        return FolderClaim::Refused;
    }
    // A folder that refuses writes was said already; saves fail there anyway.
    if (!lock && access(dir.c_str(), W_OK) == 0)
        std::fprintf(stderr,
                     "pelagor: the data folder cannot be locked (%s); another game could write there too\n",
                     reason.c_str());
    // The lock may be null here, so Held means the run may go on, not that a lock exists.
    heldLock() = std::move(lock);
    return FolderClaim::Held;
}
