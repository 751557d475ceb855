// Prints the loudness figures of a recording, whole or in named segments:
//   pelagor_loudness FILE [--raw s16|f32] [--rate N] [--channels N] [--segment NAME FROM TO]...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "LoudnessMeter.h"

namespace {

struct Segment {
    std::string name;
    double from, to;
};

struct Options {
    std::string path;
    bool raw = false;
    loudness::RawFormat format = loudness::RawFormat::S16;
    // Used only for raw files; readWav is not given them.
    int rate = 44100, channels = 2;
    std::vector<Segment> segments;
};

int usage() {
    std::fprintf(
        stderr,
        "usage: pelagor_loudness FILE [--raw s16|f32] [--rate N] [--channels N] [--segment NAME FROM TO]...\n"
        "  FILE is a WAV file, or with --raw the headerless samples SDL's disk audio driver writes\n");
    return 2;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Tells whether n more arguments follow. A flag short of its values fails its own branch,
        // and its leading dash then bars it from being the path, so "--segment intro 0" at the end
        // of the line leads to the usage text.
        const auto has = [&](int n) { return i + n < argc; };
        if (arg == "--raw" && has(1)) {
            const std::string f = argv[++i];
            if (f != "s16" && f != "f32")
                return false;
            o.raw = true;
            o.format = f == "s16" ? loudness::RawFormat::S16 : loudness::RawFormat::F32;
        } else if (arg == "--rate" && has(1)) {
            o.rate = std::atoi(argv[++i]);
        } else if (arg == "--channels" && has(1)) {
            o.channels = std::atoi(argv[++i]);
        } else if (arg == "--segment" && has(3)) {
            // The times are seconds; atof gives 0 for text that is not a number, and slice clamps
            // the range later.
            o.segments.push_back({argv[i + 1], std::atof(argv[i + 2]), std::atof(argv[i + 3])});
            i += 3;
        } else if (o.path.empty() && arg[0] != '-') {
            o.path = arg;
        } else {
            return false;
        }
    }
    // atoi also gives 0 for such text, so a mistyped rate or channel count is rejected here.
    return !o.path.empty() && o.rate > 0 && o.channels > 0;
}

// The columns have to keep the order and widths of the header that main prints.
void printRow(const std::string& name, const loudness::Measurement& m) {
    std::printf("%-16s %8.1f %8.1f %8ld %8.1f %8.1f %8.1f\n", name.c_str(), m.rmsDbfs, m.samplePeakDbfs,
                m.clippedSamples, m.integratedLufs, m.maxShortTermLufs, m.truePeakDbtp);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o))
        return usage();
    loudness::Signal signal;
    std::string error;
    const bool read = o.raw ? loudness::readRaw(o.path, o.format, o.channels, o.rate, signal, error)
                            : loudness::readWav(o.path, signal, error);
    if (!read) {
        std::fprintf(stderr, "pelagor_loudness: %s\n", error.c_str());
        return 2;
    }
    if (o.segments.empty())
        o.segments.push_back({"whole", 0, double(signal.frames()) / signal.rate});
    std::printf("%-16s %8s %8s %8s %8s %8s %8s\n", "segment", "RMS", "peak", "clipped", "LUFS", "max-S",
                "dBTP");
    // Each slice is measured on its own: the filters start from rest and the gates see that
    // segment's blocks alone, so the rows need not average to the whole. A segment under 3 s has
    // no short-term window and shows -120.0 for max-S.
    for (const Segment& s : o.segments) printRow(s.name, loudness::measure(signal.slice(s.from, s.to)));
    return 0;
}
