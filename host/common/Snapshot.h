#pragma once
// JSON snapshots of the running game: shared state, scene tree, log, sounds and music.
#include <string>
#include <vector>

// Collects log lines and writes snapshot files.
class SnapshotWriter {
  public:
    SnapshotWriter();
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // The snapshot of this moment as JSON; the log and sounds since the previous one.
    std::string takeSnapshot(long frame);
    // Write takeSnapshot(frame) to a file; logs and returns false when the file cannot be written.
    bool writeSnapshot(const std::string& path, long frame);

  private:
    int sinkHandle_;
    std::vector<std::string> lines_;
};
