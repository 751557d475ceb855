#pragma once

#include <filesystem>

#include "AssetStore.h"

namespace assetgen {

// Synthesises the music and effects and encodes them with the lame command-line encoder;
// workDir holds the intermediate WAV files.
void writeSounds(AssetStore& store, const std::filesystem::path& workDir);

}  // namespace assetgen
