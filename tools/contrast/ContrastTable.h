#pragma once
// How well enemy bullets stand out: WCAG luminance contrast of every bullet picture against every
// level background and every enemy hull, measured on the generated assets.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contrast {

// A decoded picture, 8-bit RGBA with straight alpha, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Reads a PNG file; false (with a reason) when it cannot be read.
bool loadPng(const std::filesystem::path& file, Picture& out, std::string& error);

// Cuts the named frame out of a sheet ("pelagor-sheet 1" text beside its texture).
bool loadFrame(const std::filesystem::path& sheetFile, const std::string& frame, Picture& out,
               std::string& error);

// WCAG relative luminance of an sRGB colour given in 0..255 channels.
double relativeLuminance(uint8_t r, uint8_t g, uint8_t b);

// WCAG contrast ratio of two luminances, from 1 (none) to 21.
double contrastRatio(double a, double b);

// The two tones of a bullet that must read: its bright core and its dark rim.
struct BulletTone {
    double core = 0;      // mean luminance of the brightest fifth of its opaque pixels
    double rim = 0;       // mean luminance of the darkest fifth of its opaque pixels
    int opaqueWidth = 0;  // width of the box around its opaque pixels, in picture pixels
};
BulletTone bulletTone(const Picture& bullet);

// The two tones a bullet is seen against: the overall mean and the brightest details.
struct BackdropTone {
    double mean = 0;       // mean luminance of its opaque pixels
    double brightest = 0;  // mean luminance of the brightest 0.1 % of its opaque pixels
};
BackdropTone backdropTone(const Picture& backdrop);

// One bullet over one backdrop.
struct Pair {
    std::string bullet;
    std::string backdrop;
    double coreContrast = 0;  // core against the backdrop's mean
    double rimContrast = 0;   // rim against the backdrop's brightest details
    double score() const { return coreContrast < rimContrast ? coreContrast : rimContrast; }
};

// The pictures of one measurement.
struct Inputs {
    std::vector<std::pair<std::string, Picture>> bullets;
    std::vector<std::pair<std::string, Picture>> backdrops;
};

// Loads the enemy bullets (W1 to W13 of packer1.plist) and, as backdrops, the level backgrounds
// (levelBg1 to levelBg7) and the enemy hulls (dj01 to dj12 of enemies.plist).
bool loadInputs(const std::filesystem::path& resources, Inputs& out, std::string& error);

// Every bullet against every backdrop, worst pair first.
std::vector<Pair> contrastTable(const Inputs& inputs);

}  // namespace contrast
