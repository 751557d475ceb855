#pragma once
// The shared store: one PostgreSQL database for any number of server processes; workers take
// queued runs with FOR UPDATE SKIP LOCKED, so none waits on another's job.
#include <memory>

#include "RunStore.h"

std::unique_ptr<RunStore> openPostgresStore(const std::string& url, std::string& error);
