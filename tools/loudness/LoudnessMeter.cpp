/*
 * Turns interleaved samples into loudness, peak and clipping figures. Each channel is filtered and
 * squared into mean energies per 100 ms step, and overlapping windows are averaged from those
 * steps, so measure filters the signal once for its three loudness figures. Energies are averaged
 * in linear form, because a mean has to be taken over power and not over decibels. True peak,
 * sample peak and RMS read the unfiltered samples instead.
 */
#include "LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace loudness {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;
constexpr int kQuartersPerMomentary = 4;   // 400 ms in steps of 100 ms
constexpr int kQuartersPerShortTerm = 30;  // 3 s
constexpr float kClipLevel = 32767.0f / 32768.0f;

// A second-order filter section whose leading denominator coefficient is taken as 1. z1 and z2
// carry over from one sample to the next, so an instance serves a single channel and has to be fed
// in order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double step(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting filter, worked out for any sample rate from the analogue
// prototype, so 44.1 kHz recordings need no resampling.
Biquad highShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent makes up for the frequency warping of the bilinear transform, so the corner
    // stays at f0 when the rate changes.
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double toLufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence;
}

double toDb(double amplitude) {
    return amplitude > 0 ? std::max(kSilence, 20.0 * std::log10(amplitude)) : kSilence;
}

// The K-weighted energy of every 100 ms step, summed over the channels.
std::vector<double> quarterEnergies(const Signal& s) {
    // At 44100 Hz a step is 4410 frames. A rate below 10 gives 0 and therefore no steps, which
    // also keeps the division by step in the loop from running. Frames after the last full step
    // are dropped.
    const size_t step = size_t(s.rate) / 10;
    std::vector<double> quarters(step ? s.frames() / step : 0, 0.0);
    for (int c = 0; c < s.channels; ++c) {
        Biquad shelf = highShelf(s.rate), pass = highPass(s.rate);
        for (size_t i = 0; i < quarters.size() * step; ++i) {
            const double y = pass.step(shelf.step(s.samples[i * size_t(s.channels) + size_t(c)]));
            quarters[i / step] += y * y;
        }
    }
    for (double& q : quarters) q /= double(step);
    return quarters;
}

// Mean energies of every window of `width` steps, one window per step.
std::vector<double> windows(const std::vector<double>& quarters, int width) {
    std::vector<double> out;
    // Adding the width on the left avoids the unsigned wrap of size minus width on a short signal:
    // 10 steps at width 4 give 7 windows, 3 steps give none.
    for (size_t i = 0; i + size_t(width) <= quarters.size(); ++i)
        out.push_back(std::accumulate(quarters.begin() + long(i), quarters.begin() + long(i) + width, 0.0) /
                      width);
    return out;
}

double loudest(const std::vector<double>& energies) {
    return energies.empty() ? kSilence : toLufs(*std::max_element(energies.begin(), energies.end()));
}

double gatedMean(const std::vector<double>& blocks, double gateLufs) {
    double sum = 0;
    int count = 0;
    for (double e : blocks)
        if (toLufs(e) > gateLufs) {
            sum += e;
            ++count;
        }
    return count ? sum / count : 0.0;
}

double integrated(const std::vector<double>& quarters) {
    const std::vector<double> blocks = windows(quarters, kQuartersPerMomentary);
    const double ungated = gatedMean(blocks, kAbsoluteGate);
    if (ungated <= 0)
        return kSilence;
    // The second pass starts again from all blocks, so the absolute gate has to hold here too: an
    // ungated -20 LUFS gates at -30, while -65 would give -75 and is held at -70.
    return toLufs(gatedMean(blocks, std::max(kAbsoluteGate, toLufs(ungated) + kRelativeGate)));
}

// A 48-tap windowed-sinc interpolator in four phases of 12 taps.
constexpr int kOversample = 4;
constexpr int kTapsPerPhase = 12;

std::vector<double> interpolatorTaps() {
    const int taps = kOversample * kTapsPerPhase;
    std::vector<double> h(static_cast<size_t>(taps));
    for (int n = 0; n < taps; ++n) {
        const double t = (n - (taps - 1) / 2.0) / kOversample;
        const double sinc = t == 0 ? 1.0 : std::sin(kPi * t) / (kPi * t);
        const double window = 0.5 - 0.5 * std::cos(2 * kPi * (n + 0.5) / taps);
        h[size_t(n)] = sinc * window;
    }
    return h;
}

}  // namespace

Signal Signal::slice(double from, double to) const {
    const size_t total = frames();
    const auto frameAt = [&](double seconds) {
        return std::min(total, size_t(std::max(0.0, seconds) * rate));
    };
    // A reversed range comes out empty, since the end is never allowed before the beginning.
    const size_t begin = frameAt(from), end = std::max(begin, frameAt(to));
    Signal out{{}, channels, rate};
    out.samples.assign(samples.begin() + long(begin * size_t(channels)),
                       samples.begin() + long(end * size_t(channels)));
    return out;
}

double integratedLoudness(const Signal& signal) {
    return integrated(quarterEnergies(signal));
}

double truePeak(const Signal& s) {
    static const std::vector<double> h = interpolatorTaps();
    double peak = 0;
    const long frames = long(s.frames());
    for (int c = 0; c < s.channels; ++c) {
        const auto at = [&](long i) {
            return i < 0 || i >= frames ? 0.0 : double(s.samples[size_t(i * s.channels + c)]);
        };
        // Runs 12 frames past the end so that the last sample still passes through every tap, with
        // zeros following it.
        for (long i = 0; i < frames + kTapsPerPhase; ++i) {
            // The four phases lie 1/8 or 3/8 of a sample away from the nearest input sample, so
            // the samples themselves have to be checked as well.
            peak = std::max(peak, std::abs(at(i)));
            for (int phase = 0; phase < kOversample; ++phase) {
                double y = 0;
                for (int k = 0; k < kTapsPerPhase; ++k) y += h[size_t(k * kOversample + phase)] * at(i - k);
                peak = std::max(peak, std::abs(y));
            }
        }
    }
    return toDb(peak);
}

Measurement measure(const Signal& s) {
    Measurement m;
    const std::vector<double> quarters = quarterEnergies(s);
    m.integratedLufs = integrated(quarters);
    m.maxMomentaryLufs = loudest(windows(quarters, kQuartersPerMomentary));
    m.maxShortTermLufs = loudest(windows(quarters, kQuartersPerShortTerm));
    m.truePeakDbtp = truePeak(s);
    double peak = 0, squares = 0;
    for (float x : s.samples) {
        peak = std::max(peak, double(std::abs(x)));
        squares += double(x) * x;
        if (std::abs(x) >= kClipLevel)
            ++m.clippedSamples;
    }
    m.samplePeakDbfs = toDb(peak);
    // The mean runs over the samples of all channels, where the loudness figures sum the channels.
    // The tiny addend keeps the logarithm finite on pure silence, whose -300 dB is then raised to
    // kSilence.
    m.rmsDbfs = s.samples.empty()
                    ? kSilence
                    : std::max(kSilence, 10.0 * std::log10(squares / double(s.samples.size()) + 1e-30));
    return m;
}

}  // namespace loudness
