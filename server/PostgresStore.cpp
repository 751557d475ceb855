/*
 * Keeps players, runs and the job queue in PostgreSQL, where several server processes can share
 * them. Opening the store lays out the tables; after that each statement runs in its own
 * transaction on a connection borrowed from a pool. Duplicates and job ownership are settled by
 * unique constraints and row locks in the database, not by state held here. Database errors reach
 * the caller as exceptions, except where a method turns them into a false or null result.
 */
#include "PostgresStore.h"

#include <mutex>
#include <pqxx/pqxx>

namespace {

// play_digest stays null until a run is ranked, and a UNIQUE column accepts many nulls, so waiting
// runs do not collide. runs_queue indexes unfinished rows only, so the search for a job does not
// slow down as ranked runs pile up.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (name TEXT PRIMARY KEY, token TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS runs (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  digest TEXT NOT NULL UNIQUE,
  recording BYTEA NOT NULL,
  state TEXT NOT NULL DEFAULT 'queued',
  taken_at TIMESTAMPTZ,
  error TEXT,
  level INTEGER,
  difficulty TEXT,
  score BIGINT,
  play_digest TEXT UNIQUE,
  submitted_at TIMESTAMPTZ NOT NULL DEFAULT now());
CREATE INDEX IF NOT EXISTS runs_board ON runs (state, level, difficulty, score DESC);
CREATE INDEX IF NOT EXISTS runs_queue ON runs (id) WHERE state IN ('queued', 'running');
)sql";

// Several processes may start at once; one lays the tables out while the others wait.
constexpr long kSchemaLock = 28'2027;

// A job left running this long was taken by a worker that died; another takes it.
constexpr const char* kStaleJob = "interval '60 seconds'";

// The submission time as the API gives it.
constexpr const char* kDate = "to_char(submitted_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')";

// Connections are not shared between threads; each call borrows one from the pool.
class ConnectionPool {
  public:
    explicit ConnectionPool(std::string url) : url_(std::move(url)) {}

    // Gives its connection back when it goes out of scope, also during an exception. It can be
    // neither copied nor moved, so a connection returns once; lease() can still return one because
    // C++17 builds the result in place. The pool must outlive it.
    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<pqxx::connection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        ~Lease() { pool_.giveBack(std::move(connection_)); }
        pqxx::connection& operator*() { return *connection_; }

      private:
        ConnectionPool& pool_;
        std::unique_ptr<pqxx::connection> connection_;
    };

    Lease lease() {
        std::unique_ptr<pqxx::connection> connection;
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                connection = std::move(idle_.back());
                idle_.pop_back();
            }
        }
        // Connecting is slow, so it happens outside the lock and other threads can still borrow
        // and return.
        if (!connection)
            connection = std::make_unique<pqxx::connection>(url_);
        return Lease(*this, std::move(connection));
    }

  private:
    // A connection known to be closed is dropped here, and a later lease opens a fresh one in its
    // place.
    void giveBack(std::unique_ptr<pqxx::connection> connection) {
        if (!connection->is_open())
            return;
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }

    std::string url_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

// Relies on the column order id, name, level, difficulty, score, date, rank. The queries in status
// and rankings must both keep it; status appends its extra columns after these.
RankedRun rankedRunFrom(const pqxx::row& row) {
    return {row[0].as<long>(), row[1].as<std::string>(), row[2].as<int>(), row[3].as<std::string>(),
            row[4].as<long>(), row[5].as<std::string>(), row[6].as<long>()};
}

class PostgresStore final : public RunStore {
  public:
    explicit PostgresStore(std::string url) : pool_(std::move(url)) {}

    void layOut() {
        auto connection = pool_.lease();
        pqxx::work work(*connection);
        // The lock lasts until this transaction ends, so it must be taken in the same transaction
        // that creates the tables.
        work.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
        work.exec(kSchema);
        work.commit();
    }

    bool claimName(const std::string& name, const std::string& token) override {
        // A name never changes owner, so the claim and the look need not share a transaction.
        query("INSERT INTO players (name, token) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING", name, token);
        // If two tokens claim a free name at once, one insert wins and both callers read the
        // winner's row, so only the winner gets true.
        const pqxx::result owner = query("SELECT token FROM players WHERE name = $1", name);
        return !owner.empty() && owner[0][0].as<std::string>() == token;
    }

    std::optional<long> enqueue(const SubmittedRun& run) override {
        const pqxx::result id = query(
            "INSERT INTO runs (name, digest, recording) VALUES ($1, $2, $3) ON CONFLICT (digest) DO NOTHING "
            "RETURNING id",
            run.name, run.digest, pqxx::binarystring(run.recording));
        // On a digest conflict nothing is inserted and RETURNING gives no row. Refused runs keep
        // their rows, so their recordings count as stored too.
        if (id.empty())
            return std::nullopt;
        return id[0][0].as<long>();
    }

    // Choosing and marking the job is one statement, so two workers cannot leave with the same row
    // at the same moment. Taking a job again renews taken_at: one taken at 12:00:00 and still
    // running is free after 12:01:00, and its next worker gets a full 60 seconds.
    std::optional<QueuedRun> takeJob() override {
        const pqxx::result job = query(
            std::string(
                "UPDATE runs SET state = 'running', taken_at = now() WHERE id = "
                "(SELECT id FROM runs WHERE state = 'queued' OR (state = 'running' AND taken_at < now() - ") +
            kStaleJob + ") ORDER BY id FOR UPDATE SKIP LOCKED LIMIT 1) RETURNING id, recording");
        if (job.empty())
            return std::nullopt;
        return QueuedRun{job[0][0].as<long>(), pqxx::binarystring(job[0][1]).str()};
    }

    // The play_digest constraint finds the duplicate. The failed update is rolled back, so the run
    // is still marked running and the caller has to refuse it; otherwise it becomes stale and is
    // taken again.
    bool rank(long id, const VerifiedRun& run) override {
        try {
            query(
                "UPDATE runs SET state = 'ranked', level = $2, difficulty = $3, score = $4, play_digest = $5 "
                "WHERE id = $1",
                id, run.level, run.difficulty, run.score, run.playDigest);
            return true;
        } catch (const pqxx::unique_violation&) {
            return false;
        }
    }

    void refuse(long id, const std::string& reason) override {
        query("UPDATE runs SET state = 'refused', error = $2 WHERE id = $1", id, reason);
    }

    // The rank is one more than the number of better scores on the same board, so 900, 700, 700
    // rank 1, 2, 2. Before a run is ranked its level is null and matches nothing: the rank then
    // reads 1 and the coalesced fields are blank, so check the state before using them.
    RunStatus status(long id) override {
        const pqxx::result found =
            query(std::string(
                      "SELECT id, name, coalesce(level, 0), coalesce(difficulty, ''), coalesce(score, 0), ") +
                      kDate +
                      ", (SELECT COUNT(*) FROM runs AS better WHERE better.state = 'ranked' AND better.level "
                      "= runs.level "
                      "AND better.difficulty = runs.difficulty AND better.score > runs.score) + 1, state, "
                      "coalesce(error, '') "
                      "FROM runs WHERE id = $1",
                  id);
        RunStatus status;
        // The default state is Missing, which is the answer for an unknown id.
        if (found.empty())
            return status;
        status.state = runStateNamed(found[0][7].as<std::string>());
        status.error = found[0][8].as<std::string>();
        status.run = rankedRunFrom(found[0]);
        return status;
    }

    // RANK() is computed before LIMIT and gives ties the same number, so it agrees with the rank
    // from status. Among equal scores the lower id comes first.
    std::vector<RankedRun> rankings(int level, const std::string& difficulty, int limit) override {
        const pqxx::result top = query(
            std::string("SELECT id, name, level, difficulty, score, ") + kDate +
                ", RANK() OVER (ORDER BY score DESC) FROM runs "
                "WHERE state = 'ranked' AND level = $1 AND difficulty = $2 ORDER BY score DESC, id LIMIT $3",
            level, difficulty, limit);
        std::vector<RankedRun> runs;
        for (const pqxx::row& row : top) runs.push_back(rankedRunFrom(row));
        return runs;
    }

    std::optional<std::string> recording(long id) override {
        const pqxx::result run = query("SELECT recording FROM runs WHERE id = $1 AND state = 'ranked'", id);
        if (run.empty())
            return std::nullopt;
        return pqxx::binarystring(run[0][0]).str();
    }

    bool healthy() override {
        // Borrowing may have to open a connection, and a failure there is caught here as well.
        try {
            query("SELECT 1");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

  private:
    // One statement in a transaction of its own on a borrowed connection.
    template <typename... Params>
    pqxx::result query(const std::string& sql, const Params&... params) {
        // Declared before the transaction so that it is destroyed after it: an uncommitted
        // transaction rolls back before the connection returns to the pool.
        auto connection = pool_.lease();
        pqxx::work work(*connection);
        pqxx::result result = work.exec_params(sql, params...);
        work.commit();
        return result;
    }

    ConnectionPool pool_;
};

}  // namespace

std::unique_ptr<RunStore> openPostgresStore(const std::string& url, std::string& error) {
    try {
        auto store = std::make_unique<PostgresStore>(url);
        // The constructor does not connect; this is the first use of the URL, so a wrong address
        // or login shows up here.
        store->layOut();
        return store;
    } catch (const std::exception& e) {
        error = std::string("cannot use the PostgreSQL database: ") + e.what();
        return nullptr;
    }
}
