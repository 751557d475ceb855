#pragma once
// The shared state as JSON, for the headless runner's snapshots.
#include "app/Config.h"
#include "engine/JsonWriter.h"

// Write one JSON object holding every field of the shared state under its own name.
void writeConfigSnapshot(engine::JsonWriter& out, const Config& config);
