#pragma once
// One game per data folder, so two games never write each other's progress.
#include "HostOptions.h"

enum class FolderClaim { Held, ReadOnly, Refused };

// What a second game on a held folder says, on its line and in its message box.
inline constexpr const char* kAlreadyRunning = "Pelagor is already running";

// Take the data folder's lock for the rest of the process (the kernel gives it back however the
// process ends). A run with --read-only takes none and only reads; any other run beside a game
// that holds the folder is refused after one line.
FolderClaim claimDataFolder(const HostOptions& options);
