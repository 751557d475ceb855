#pragma once

#include <filesystem>

namespace assetgen {

// The game's icon in every usual size, "pelagor-N.png" (N x N pixels) in the folder; the install
// puts each into the icon theme and the 64-pixel one is the window's own. The web app takes 192
// and 512 and "pelagor-maskable-512.png", which fills the square for launchers that crop it.
void writeIcons(const std::filesystem::path& folder);

}  // namespace assetgen
