#pragma once
// The desktop host: the game in a window, with sound, mouse or finger input and the Back key.
#include "HostOptions.h"

// Run the game in a window until the player or the script quits; returns the process exit
// status (2 when no window can be opened).
int runDesktopHost(const HostOptions& options);
