#pragma once
// The embedded store: one SQLite file, one connection shared by the process's threads.
#include <memory>

#include "RunStore.h"

std::unique_ptr<RunStore> openSqliteStore(const std::string& path, std::string& error);
