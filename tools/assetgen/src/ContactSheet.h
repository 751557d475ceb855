#pragma once

#include <filesystem>
#include <string>

#include "AssetStore.h"

namespace assetgen {

// Renders every kept picture and frame with its name into one PNG for review; a non-empty filter
// (alternatives separated by '|') keeps only the names that contain one of them.
void writeContactSheet(const AssetStore& store, const std::filesystem::path& file, const std::string& filter);

}  // namespace assetgen
