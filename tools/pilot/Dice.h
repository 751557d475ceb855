#pragma once
// A human pilot's own chance: a small seeded generator (splitmix64), the same on every machine,
// and apart from the game's lrand48 so that the pilot never shifts the game's draws.
#include <cmath>
#include <cstdint>

namespace pilot {

class Dice {
  public:
    explicit Dice(uint64_t seed) : state_(seed) {}

    // Uniform in [0, 1).
    float uniform() { return float(next() >> 40) / float(1 << 24); }
    // Normal with mean 0 and this standard deviation (Box-Muller).
    float gauss(float sigma) {
        const float u = 1.0f - uniform();
        return sigma * std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * uniform());
    }

  private:
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};

}  // namespace pilot
