#pragma once
// What every host does before the game starts: paths, language, the host method the bridge calls.
#include <functional>

#include "HostOptions.h"

// Point the engine at the resource folder and the data folder the options name; false after
// saying why when the resources are missing or the data folder cannot be created, or when
// neither the options nor the environment (HOME, XDG_DATA_HOME) name one.
bool applyPathOptions(const HostOptions& options);

// Tell the game the system locale (a headless run's is always Chinese, so runs match on every
// machine) and the language the options force, if any; a window chooses the language at once
// (after the paths, since the saved choice is in the store).
void applyLanguageOptions(const HostOptions& options);

// The difficulty the options name, chosen once the game has read the saved progress.
void applyDifficultyOption(const HostOptions& options);

// Register "testJniMethod" on the host class: request 50 answers the sound preference through
// the game's callback, request 100 calls quit.
void registerHostMethods(bool soundOn, std::function<void()> quit);
