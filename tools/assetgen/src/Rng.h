#pragma once

#include <cstdint>

namespace assetgen {

// A small seeded generator (splitmix64) so every run draws the same numbers on every machine.
class Rng {
  public:
    // Starts the sequence from a seed.
    explicit Rng(uint64_t seed) : state_(seed) {}

    // Returns the next 64 random bits.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Returns a number uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    // Returns a number uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

    // Returns an integer uniform in [0, n).
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(uniform() * n); }

    // Returns true with probability p.
    bool chance(double p) { return uniform() < p; }

  private:
    uint64_t state_;
};

}  // namespace assetgen
