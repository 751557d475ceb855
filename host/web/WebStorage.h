#pragma once
// Saved progress in the browser: the data folder lives in IndexedDB, mounted by the page before
// the game starts, and is written back after every flush of the store.

// The folder the page mounts from IndexedDB (page.js mounts the same path).
inline constexpr const char* kWebDataDir = "/data";

// Copy the data folder to IndexedDB after each flush of the saved-progress store.
void syncSavesAfterEveryFlush();
