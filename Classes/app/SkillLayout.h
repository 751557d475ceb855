#pragma once
// The player's choice of the compact skill-button layout, kept in the store beside the progress.

// Compact: the battle's three skill buttons stand small at the screen's lower edge instead of
// large at the chosen side of the field. A new player is offered it once.
class SkillLayout {
  public:
    // Whether the compact layout is chosen.
    static bool compact();
    // Choose it or not; saved at once.
    static void setCompact(bool compact);
    // True until the player has been offered the compact layout; false afterwards.
    static bool stillToOffer();
    // The offer has been made; saved at once.
    static void markOffered();
};
