#pragma once
// The game's sounds in the mix: gain, priority and most at once for each resource.

class SoundTable {
  public:
    // Hand the table to the engine's mixer; before any sound plays.
    static void install();
};
