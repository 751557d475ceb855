#pragma once

#include <filesystem>
#include <set>

#include "AssetStore.h"

namespace assetgen {

// Every character the bitmap fonts must hold: printable ASCII, the seed text file and the
// non-ASCII characters of string literals in the game's sources.
std::set<char32_t> collectCharacters(const std::filesystem::path& seedFile,
                                     const std::filesystem::path& classesDir);

// Writes "ziti.fnt" and the three story fonts with their textures, plus the font's licence.
void writeFonts(AssetStore& store, const std::set<char32_t>& characters,
                const std::filesystem::path& licenceFile);

}  // namespace assetgen
