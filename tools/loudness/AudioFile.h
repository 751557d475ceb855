#pragma once
// Reading recordings for the meter: WAV files (16-bit PCM or 32-bit float) and the headerless
// files SDL's disk audio driver writes.
#include <string>

#include "LoudnessMeter.h"

namespace loudness {

enum class RawFormat { S16, F32 };

// A WAV file; false with a reason in `error` when it cannot be read.
bool readWav(const std::string& path, Signal& out, std::string& error);

// A headerless little-endian file of interleaved samples.
bool readRaw(const std::string& path, RawFormat format, int channels, int rate, Signal& out,
             std::string& error);

}  // namespace loudness
