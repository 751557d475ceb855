#pragma once
// Where the rankings server keeps its players, its runs and its verification queue: one table
// of runs whose state goes queued -> running -> ranked or refused. SQLite for one process,
// PostgreSQL for several sharing one database.
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SubmittedRun {
    std::string name;
    std::string digest;  // of the recording's bytes: an identical run is refused
    std::string recording;
};

struct VerifiedRun {
    int level = 0;  // level index
    std::string difficulty;
    long score = 0;
    std::string playDigest;  // of what decided the play: a run played the same is refused
};

struct RankedRun {
    long id = 0;
    std::string name;
    int level = 0;
    std::string difficulty;
    long score = 0;
    std::string date;
    long rank = 0;
};

struct QueuedRun {
    long id = 0;
    std::string recording;
};

struct RunStatus {
    enum class State { Missing, Waiting, Ranked, Refused } state = State::Missing;
    std::string error;
    RankedRun run;
};

class RunStore {
  public:
    virtual ~RunStore() = default;
    // True when the token owns the name, claiming a name nobody holds yet.
    virtual bool claimName(const std::string& name, const std::string& token) = 0;
    // The queued run's id; none when an identical recording is already stored.
    virtual std::optional<long> enqueue(const SubmittedRun& run) = 0;
    // The oldest queued run (or one a dead worker left running), now this worker's.
    virtual std::optional<QueuedRun> takeJob() = 0;
    // False when a run that played the same is already ranked.
    virtual bool rank(long id, const VerifiedRun& run) = 0;
    virtual void refuse(long id, const std::string& reason) = 0;
    virtual RunStatus status(long id) = 0;
    virtual std::vector<RankedRun> rankings(int level, const std::string& difficulty, int limit) = 0;
    // A ranked run's recording.
    virtual std::optional<std::string> recording(long id) = 0;
    // False when the database does not answer.
    virtual bool healthy() = 0;
};

// The state of a run as the runs table names it: queued, running, ranked or refused.
RunStatus::State runStateNamed(const std::string& state);

// "sqlite:FILE" or "postgresql://..."; null after setting error.
std::unique_ptr<RunStore> openRunStore(const std::string& url, std::string& error);
