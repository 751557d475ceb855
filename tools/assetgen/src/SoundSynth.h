#pragma once
// The instruments and the buffer the music and effects are rendered into.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Rng.h"

namespace assetgen {

constexpr int kRate = 44100;

// A stereo buffer that can wrap: music is rendered as a circle, so a note ringing past the end
// of the loop continues at its start and the loop point has no seam.
class Track {
  public:
    Track(double seconds, bool circular);

    int frames() const { return frames_; }
    // Adds a sample at frame i with a pan in [-1, 1].
    void add(long i, double value, double pan = 0);
    std::vector<float>& left() { return left_; }
    std::vector<float>& right() { return right_; }
    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }
    bool circular() const { return circular_; }
    void scale(double gain);

  private:
    int frames_;
    bool circular_;
    std::vector<float> left_, right_;
};

double noteFrequency(int midi);
long framesOf(double seconds);

// Each renders one note (or hit) into the track starting at frame `at`.
void pluck(Track& t, long at, double freq, double seconds, double amp, double pan);
void pad(Track& t, long at, double freq, double seconds, double amp, double pan);
void bass(Track& t, long at, double freq, double seconds, double amp);
void bell(Track& t, long at, double freq, double amp, double pan, double seconds = 1.6);
void kick(Track& t, long at, double amp, double seconds = 0.4, double low = 45);
void noiseHit(Track& t, long at, double seconds, double decay, double tone, double amp, double brightness,
              Rng& rng, double pan);
// A tone gliding from one frequency to another with an exponential decay.
void glide(Track& t, long at, double seconds, double fromHz, double toHz, double decay, double amp,
           double softness);
// Noise through a one-pole filter opening from `fromBrightness` to `toBrightness`, under a sine swell.
void sweep(Track& t, long at, double seconds, double fromBrightness, double toBrightness, double amp,
           Rng& rng);

// Ping-pong echo; on a circular track it runs the loop twice so the echoes wrap like the notes.
void echo(Track& t, double seconds, double feedback, double mix);

// 16-bit PCM, samples as they are (full scale 1.0), mono as the mean of both sides.
void writeWav(const Track& t, const std::filesystem::path& path, bool stereo);

}  // namespace assetgen
