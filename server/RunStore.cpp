/*
 * Chooses the database behind the store from the URL's prefix and maps the state names in the runs
 * table to the enum.
 */
#include "RunStore.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

RunStatus::State runStateNamed(const std::string& state) {
    if (state == "ranked")
        return RunStatus::State::Ranked;
    if (state == "refused")
        return RunStatus::State::Refused;
    // Covers both queued and running; callers need not tell them apart.
    return RunStatus::State::Waiting;
}

std::unique_ptr<RunStore> openRunStore(const std::string& url, std::string& error) {
    // The prefix is 7 characters long, so sqlite:runs.db opens runs.db.
    if (url.starts_with("sqlite:"))
        return openSqliteStore(url.substr(7), error);
    if (url.starts_with("postgresql://") || url.starts_with("postgres://"))
        return openPostgresStore(url, error);
    error = "--db must be sqlite:FILE or postgresql://...";
    return nullptr;
}
