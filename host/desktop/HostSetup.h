#pragma once
// What every host does before the game starts: paths, and the host method the bridge calls.
#include <functional>

#include "HostOptions.h"

// Point the engine at the resource folder and the data folder the options name.
void applyPathOptions(const HostOptions& options);

// Register "testJniMethod" on the host class: request 50 answers the sound preference through
// the game's callback, request 100 calls quit.
void registerHostMethods(bool soundOn, std::function<void()> quit);
