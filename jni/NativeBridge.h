#pragma once
// The game's native entry points, as plain C++: the JNI exports and the desktop host call these.

namespace pelagor {

// The renderer's native-init entry: the first call launches the game on a surface of the
// given size; later calls restore drawing resources lost with the old surface.
void nativeInit(int width, int height);

// Body of the host's answer callback: stores the value for the start menu's sound request.
void setPackageName(int value);

// The host went to the background.
void enterBackground();

// The host returns to the foreground.
void enterForeground();

}  // namespace pelagor
