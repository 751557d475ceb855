/*
 * Keeps players and submitted runs in two SQLite tables. A run is inserted as queued, becomes
 * running when a worker takes it, and ends as ranked or refused; the reading methods look at the
 * same rows. The store's methods share one connection and hold one mutex for the whole call. Each
 * builds its statement after taking the lock, so the statement is finalised before the lock is
 * released.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <mutex>

namespace {

// Both digest columns are UNIQUE, and the methods below rely on that to turn duplicates away
// instead of searching first. play_digest stays NULL until a run is ranked, and SQLite allows many
// NULLs in a UNIQUE column, so queued runs do not collide.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA busy_timeout = 5000;
CREATE TABLE IF NOT EXISTS players (name TEXT PRIMARY KEY, token TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS runs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  digest TEXT NOT NULL UNIQUE,
  recording BLOB NOT NULL,
  state TEXT NOT NULL DEFAULT 'queued',
  error TEXT,
  level INTEGER,
  difficulty TEXT,
  score INTEGER,
  play_digest TEXT UNIQUE,
  submitted_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));
CREATE INDEX IF NOT EXISTS runs_board ON runs (state, level, difficulty, score DESC);
)sql";

// One prepared statement, its parameters bound by position, finalised on leaving scope.
class Statement {
  public:
    // A failed prepare leaves stmt_ null; step then reports SQLITE_ERROR, so callers check only
    // the step.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement& bind(int at, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go before the step.
        sqlite3_bind_blob(stmt_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& text(int at, const std::string& text) {
        sqlite3_bind_text(stmt_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int at, long value) {
        sqlite3_bind_int64(stmt_, at, value);
        return *this;
    }
    // SQLITE_ROW or SQLITE_DONE, or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    long number(int column) const { return static_cast<long>(sqlite3_column_int64(stmt_, column)); }
    std::string string(int column) const {
        const void* bytes = sqlite3_column_blob(stmt_, column);
        return bytes ? std::string(static_cast<const char*>(bytes), sqlite3_column_bytes(stmt_, column)) : "";
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStore final : public RunStore {
  public:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    ~SqliteStore() override { sqlite3_close(db_); }

    // The first claim of a name inserts it; a later one is ignored and leaves the stored token
    // alone. Reading the token back settles both cases: true for a new owner or the same token
    // again, false for another token.
    bool claimName(const std::string& name, const std::string& token) override {
        std::lock_guard lock(mutex_);
        Statement(db_, "INSERT OR IGNORE INTO players (name, token) VALUES (?1, ?2)")
            .text(1, name)
            .text(2, token)
            .step();
        Statement owner(db_, "SELECT token FROM players WHERE name = ?1");
        owner.text(1, name);
        return owner.step() == SQLITE_ROW && owner.string(0) == token;
    }

    std::optional<long> enqueue(const SubmittedRun& run) override {
        std::lock_guard lock(mutex_);
        Statement insert(db_, "INSERT INTO runs (name, digest, recording) VALUES (?1, ?2, ?3)");
        if (insert.text(1, run.name).text(2, run.digest).bind(3, run.recording).step() != SQLITE_DONE)
            return std::nullopt;
        // The last row id belongs to the connection, so it must be read under the same lock as the
        // insert.
        return static_cast<long>(sqlite3_last_insert_rowid(db_));
    }

    std::optional<QueuedRun> takeJob() override {
        std::lock_guard lock(mutex_);
        // Choosing and marking the run in one UPDATE keeps two processes on the same file from
        // taking the same one. With runs 4 and 7 queued, 4 is taken.
        Statement take(
            db_,
            "UPDATE runs SET state = 'running' WHERE id = "
            "(SELECT id FROM runs WHERE state = 'queued' ORDER BY id LIMIT 1) RETURNING id, recording");
        if (take.step() != SQLITE_ROW)
            return std::nullopt;
        return QueuedRun{take.number(0), take.string(1)};
    }

    // False when another row already holds this play_digest: the constraint fails the UPDATE and
    // the row keeps its old values, so the caller still has to refuse it.
    bool rank(long id, const VerifiedRun& run) override {
        std::lock_guard lock(mutex_);
        return Statement(db_,
                         "UPDATE runs SET state = 'ranked', level = ?2, difficulty = ?3, score = ?4, "
                         "play_digest = ?5 "
                         "WHERE id = ?1")
                   .bind(1, id)
                   .bind(2, long(run.level))
                   .text(3, run.difficulty)
                   .bind(4, run.score)
                   .text(5, run.playDigest)
                   .step() == SQLITE_DONE;
    }

    void refuse(long id, const std::string& reason) override {
        std::lock_guard lock(mutex_);
        Statement(db_, "UPDATE runs SET state = 'refused', error = ?2 WHERE id = ?1")
            .bind(1, id)
            .text(2, reason)
            .step();
    }

    RunStatus status(long id) override {
        std::lock_guard lock(mutex_);
        // The rank is one more than the number of ranked runs with a higher score on the same
        // level and difficulty: scores 900, 900, 700 give 1, 1, 3. Without a level the comparison
        // with NULL counts nothing and gives 1, so read it together with the state.
        Statement run(db_,
                      "SELECT state, error, name, level, difficulty, score, submitted_at, "
                      "(SELECT COUNT(*) FROM runs AS better WHERE better.state = 'ranked' AND better.level = "
                      "runs.level "
                      "AND better.difficulty = runs.difficulty AND better.score > runs.score) + 1 "
                      "FROM runs WHERE id = ?1");
        RunStatus status;
        if (run.bind(1, id).step() != SQLITE_ROW)
            return status;
        status.state = runStateNamed(run.string(0));
        status.error = run.string(1);
        status.run = {
            id,           run.string(2), int(run.number(3)), run.string(4), run.number(5), run.string(6),
            run.number(7)};
        return status;
    }

    std::vector<RankedRun> rankings(int level, const std::string& difficulty, int limit) override {
        std::lock_guard lock(mutex_);
        // RANK() is computed before LIMIT cuts the list and leaves the same gaps as status does.
        // Equal scores are listed by id, the earlier submission first.
        Statement top(
            db_,
            "SELECT id, name, score, submitted_at, RANK() OVER (ORDER BY score DESC) FROM runs "
            "WHERE state = 'ranked' AND level = ?1 AND difficulty = ?2 ORDER BY score DESC, id LIMIT ?3");
        top.bind(1, long(level)).text(2, difficulty).bind(3, long(limit));
        std::vector<RankedRun> runs;
        while (top.step() == SQLITE_ROW)
            runs.push_back({top.number(0), top.string(1), level, difficulty, top.number(2), top.string(3),
                            top.number(4)});
        return runs;
    }

    std::optional<std::string> recording(long id) override {
        std::lock_guard lock(mutex_);
        Statement run(db_, "SELECT recording FROM runs WHERE id = ?1 AND state = 'ranked'");
        if (run.bind(1, id).step() != SQLITE_ROW)
            return std::nullopt;
        return run.string(0);
    }

    bool healthy() override {
        std::lock_guard lock(mutex_);
        return Statement(db_, "SELECT 1").step() == SQLITE_ROW;
    }

  private:
    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<RunStore> openSqliteStore(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // A failed open can still hand back a handle: its message must be read before the close,
        // and the close is still due.
        error = "cannot open the SQLite file " + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = "cannot lay out the SQLite file " + path + ": " + (message ? message : "?");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<SqliteStore>(db);
}
