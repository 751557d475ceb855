#pragma once
// The run's score and the parts it is made of: the one number the HUD, the results, the
// rankings and the saved best all show.

// What the run's score is at the end of a level: the score the run had when the level's fight
// began, and this level's kills, coins and the ship's hit points left. The run's score is
// their sum, and the results panel shows it as that sum.
struct RunScore {
    // Points a coin pays when it is collected, as the results count it.
    static constexpr int kCoinPoints = 220;
    // Points each hit point left pays when the level ends.
    static constexpr int kHitPointPoints = 4000;

    int earlier = 0;
    int kills = 0;
    int coins = 0;
    int hitPoints = 0;

    constexpr int coinPoints() const { return coins * kCoinPoints; }
    constexpr int hitPointPoints() const { return hitPoints * kHitPointPoints; }
    constexpr int total() const { return earlier + kills + coinPoints() + hitPointPoints(); }
};
