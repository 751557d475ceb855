#pragma once
// Real time turned into fixed game steps, so the game runs at one speed on every display.

namespace engine {

// Accumulates elapsed real time and says how many fixed steps are due. A backlog larger than
// the cap is dropped rather than run, so a slow machine never spirals.
class FixedStepClock {
  public:
    // Steps of stepSeconds, at most maxSteps at a time.
    FixedStepClock(double stepSeconds, int maxSteps);

    // Add the real time that passed; returns the steps to run now (0 to maxSteps).
    int advance(double seconds);
    // Seconds until the next step is due.
    double untilNextStep() const;
    // Forget the time accumulated so far (after a pause that is not game time).
    void reset() { lag_ = 0; }

  private:
    double step_;
    int maxSteps_;
    double lag_ = 0;
};

}  // namespace engine
