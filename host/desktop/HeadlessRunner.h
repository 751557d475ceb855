#pragma once
// The headless runner: the real game with null backends, fixed steps and an input script.
#include "HostOptions.h"

// Run the game headless as the options say; returns the process exit status.
int runHeadless(const HostOptions& options);
