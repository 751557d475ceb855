#pragma once
// Loudness of a recording as broadcasters measure it (EBU R128 / ITU-R BS.1770): integrated and
// short-term loudness, true peak, and the plain figures beside them (RMS, sample peak, clipping).
#include <cstddef>
#include <vector>

namespace loudness {

// Interleaved samples at full scale 1.0, as a mixer hands them to the device.
struct Signal {
    std::vector<float> samples;
    int channels = 2;
    int rate = 44100;

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // The frames from `from` to `to` seconds (clamped to the signal).
    Signal slice(double from, double to) const;
};

// Loudness figures in LUFS, peaks in dBFS or dBTP; silence reads as kSilence.
struct Measurement {
    double integratedLufs = 0;
    double maxShortTermLufs = 0;  // the loudest 3 s window
    double maxMomentaryLufs = 0;  // the loudest 400 ms window
    double truePeakDbtp = 0;
    double samplePeakDbfs = 0;
    double rmsDbfs = 0;
    long clippedSamples = 0;  // samples a 16-bit device could not hold (|x| >= 32767/32768)
};

inline constexpr double kSilence = -120.0;

Measurement measure(const Signal& signal);

// Integrated loudness alone (gated, BS.1770-4).
double integratedLoudness(const Signal& signal);

// The highest peak between samples, found on a four-times oversampled copy, in dBTP.
double truePeak(const Signal& signal);

}  // namespace loudness
