#pragma once
// Pictures the window saves (screenshots), written as every file of the game is.
#include <SDL.h>

#include <string>

namespace engine {

// Encode the surface as PNG in memory and write it through FileUtils::writeFileAtomically, so a
// link planted at path is replaced, not followed; false with SDL's error set when it cannot.
bool savePngFile(SDL_Surface* surface, const std::string& path);

}  // namespace engine
