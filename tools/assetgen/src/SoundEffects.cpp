#include "SoundEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace assetgen {

Track buttonSound() {
    Track t(0.12, false);
    for (int i = 0; i < t.frames(); ++i) {
        const double time = static_cast<double>(i) / kRate;
        const double f = time < 0.035 ? 880 : 1320;
        t.add(i, 0.8 * std::exp(-time * 40) * std::min(1.0, time * 2000) * std::sin(2 * M_PI * f * time));
    }
    return t;
}

Track startSound() {
    Track t(1.3, false);
    Rng rng(3);
    const int n = t.frames();
    double low = 0;
    for (int i = 0; i < n; ++i) {  // rising whoosh: noise through a brightening filter
        const double time = static_cast<double>(i) / kRate;
        low += (0.01 + 0.25 * time / 1.3) * (rng.range(-1, 1) - low);
        t.add(i, 0.7 * std::sin(M_PI * std::min(1.0, time / 1.1)) * low);
    }
    for (int k = 0; k < 5; ++k)
        bell(t, framesOf(0.45 + k * 0.08), noteFrequency(72 + std::array{0, 4, 7, 12, 16}[k]), 0.25, 0);
    return t;
}

Track boomSound() {
    Track t(0.8, false);
    Rng rng(9);
    noiseHit(t, 0, 0.8, 6, 0, 0.9, 0.08, rng, 0);
    noiseHit(t, 0, 0.25, 18, 0, 0.35, 0.4, rng, 0);
    kick(t, 0, 0.9);
    return t;
}

// One soft, quickly fading chime: five in half a second stay a ripple of notes, not a wash.
Track coinSound() {
    Track t(0.32, false);
    bell(t, 0, noteFrequency(88), 0.5, 0, 0.32);
    bell(t, framesOf(0.05), noteFrequency(95), 0.3, 0, 0.27);
    return t;
}

// Two tones with silence around each: the loop point falls in the silence, so the alarm repeats
// cleanly whether or not a decoder trims the encoder's padding. Rounded tones, so it warns
// without a harsh edge.
Track alarmSound() {
    Track t(1.0, false);
    for (const auto& [start, freq] : {std::pair{0.02, 880.0}, std::pair{0.52, 660.0}}) {
        const int n = static_cast<int>(0.42 * kRate);
        for (int i = 0; i < n; ++i) {
            const double time = static_cast<double>(i) / kRate;
            const double env = std::min({1.0, time / 0.02, (0.42 - time) / 0.03});
            const double wobble = 1 + 0.03 * std::sin(2 * M_PI * 7 * time);
            const double phase = freq * wobble * time;
            t.add(framesOf(start) + i,
                  0.6 * env * (std::sin(2 * M_PI * phase) + 0.15 * std::sin(4 * M_PI * phase)));
        }
    }
    return t;
}

// A short, dull blip that falls in pitch: ten a second it reads as a soft patter.
Track shotSound() {
    Track t(0.07, false);
    glide(t, 0, 0.07, 1100, 520, 45, 0.5, 0.2);
    return t;
}

Track shipHitSound() {
    Track t(0.4, false);
    Rng rng(21);
    noiseHit(t, 0, 0.3, 14, 0, 0.6, 0.15, rng, 0);
    glide(t, 0, 0.35, 320, 110, 8, 0.6, 0.8);
    return t;
}

Track shipLostSound() {
    Track t(1.6, false);
    Rng rng(22);
    noiseHit(t, 0, 1.5, 3.5, 0, 0.9, 0.06, rng, 0);
    noiseHit(t, framesOf(0.12), 0.9, 5, 0, 0.5, 0.12, rng, 0.3);
    kick(t, 0, 0.9, 0.7, 35);
    glide(t, framesOf(0.05), 1.4, 640, 70, 2.2, 0.35, 0.5);
    return t;
}

// A rising rush, then a deep blast with a long tail.
Track bombSound() {
    Track t(1.9, false);
    Rng rng(23);
    sweep(t, 0, 0.3, 0.02, 0.4, 0.8, rng);
    const long blast = framesOf(0.26);
    noiseHit(t, blast, 1.6, 2.8, 0, 1.0, 0.05, rng, 0);
    noiseHit(t, blast, 0.5, 9, 0, 0.4, 0.3, rng, -0.2);
    kick(t, blast, 1.0, 0.9, 30);
    return t;
}

Track shieldSound() {
    Track t(0.8, false);
    Rng rng(24);
    sweep(t, 0, 0.5, 0.05, 0.5, 0.25, rng);
    for (int k = 0; k < 3; ++k)
        bell(t, framesOf(k * 0.06), noteFrequency(std::array{67, 71, 74}[k]), 0.3, k - 1.0, 0.75 - k * 0.06);
    return t;
}

Track healthPackSound() {
    Track t(0.7, false);
    for (int k = 0; k < 3; ++k)
        pluck(t, framesOf(k * 0.09), noteFrequency(std::array{62, 66, 69}[k] + 12), 0.7 - k * 0.09, 0.5,
              0.3 * (k - 1));
    bell(t, framesOf(0.27), noteFrequency(86), 0.25, 0, 0.43);
    return t;
}

Track bossDownSound() {
    Track t(2.6, false);
    Rng rng(25);
    for (int k = 0; k < 3; ++k) {
        noiseHit(t, framesOf(k * 0.28), 1.2 - k * 0.2, 4, 0, 0.8, 0.07, rng, 0.4 * (k - 1));
        kick(t, framesOf(k * 0.28), 0.8, 0.6, 38);
    }
    for (int k = 0; k < 4; ++k)
        bell(t, framesOf(1.0 + k * 0.12), noteFrequency(std::array{62, 66, 69, 74}[k] + 12), 0.3, 0, 1.5);
    return t;
}

Track levelWonSound() {
    Track t(2.6, false);
    for (int k = 0; k < 4; ++k)
        bell(t, framesOf(k * 0.14), noteFrequency(std::array{62, 66, 69, 74}[k] + 12), 0.35, 0.4 * (k - 1.5),
             2.0);
    for (int k = 0; k < 3; ++k)
        pad(t, framesOf(0.42), noteFrequency(std::array{62, 66, 69}[k]), 1.2, 0.12, k - 1.0);
    return t;
}

Track levelLostSound() {
    Track t(2.6, false);
    for (int k = 0; k < 4; ++k)
        pluck(t, framesOf(k * 0.22), noteFrequency(std::array{69, 65, 62, 57}[k]), 1.2, 0.5, 0.3 * (k - 1.5));
    for (int k = 0; k < 3; ++k)
        pad(t, framesOf(0.66), noteFrequency(std::array{50, 53, 57}[k]), 1.0, 0.12, k - 1.0);
    return t;
}

}  // namespace assetgen
