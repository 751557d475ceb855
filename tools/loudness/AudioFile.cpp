/*
 * Turns a headerless or WAV sound file into a Signal of float samples. Both readers load the whole
 * file into memory and share one decoder; readRaw takes the layout from its caller, while readWav
 * finds it in the file's chunks. Failures return false with a reason in `error`.
 */
#include "AudioFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace loudness {
namespace {

bool readBytes(const std::string& path, std::vector<char>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Builds the number from its last byte down, so the result does not depend on the machine's byte
// order: 34 12 (hex) gives 0x1234. The cast stops bytes above 127 from being sign-extended. Takes
// up to 4 bytes.
uint32_t le(const char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(p[i]);
    return v;
}

void decode(const char* data, size_t bytes, RawFormat format, std::vector<float>& out) {
    const size_t width = format == RawFormat::S16 ? 2 : 4;
    // Whole samples only: 7 bytes of 16-bit data give 3 samples, and the last byte is ignored.
    out.resize(bytes / width);
    for (size_t i = 0; i < out.size(); ++i) {
        const char* p = data + i * width;
        if (format == RawFormat::S16) {
            // Going through int16_t restores the sign: 0xFFFF becomes -1, and 0x8000 becomes
            // exactly -1.0.
            out[i] = float(int16_t(le(p, 2))) / 32768.0f;
        } else {
            const uint32_t bits = le(p, 4);
            std::memcpy(&out[i], &bits, 4);
        }
    }
}

}  // namespace

bool readRaw(const std::string& path, RawFormat format, int channels, int rate, Signal& out,
             std::string& error) {
    std::vector<char> bytes;
    if (!readBytes(path, bytes, error))
        return false;
    out = Signal{{}, channels, rate};
    decode(bytes.data(), bytes.size(), format, out.samples);
    return true;
}

bool readWav(const std::string& path, Signal& out, std::string& error) {
    std::vector<char> bytes;
    if (!readBytes(path, bytes, error))
        return false;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path + " is not a WAV file";
        return false;
    }
    int channels = 0, rate = 0, bits = 0, tag = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const char* chunk = bytes.data() + at;
        const size_t size = le(chunk + 4, 4);
        // Limits the chunk to the bytes really there, so a file cut short still yields the samples
        // it has.
        const size_t body = std::min(size, bytes.size() - at - 8);
        // The 16 bytes cover the fields read here, the last of which ends at offset 24 from the
        // chunk's start.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && body >= 16) {
            tag = int(le(chunk + 8, 2));
            channels = int(le(chunk + 10, 2));
            rate = int(le(chunk + 12, 4));
            bits = int(le(chunk + 22, 2));
            if (tag == 0xfffe && body >= 26)  // WAVE_FORMAT_EXTENSIBLE: the real tag opens the sub-format
                tag = int(le(chunk + 32, 2));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            const bool pcm16 = tag == 1 && bits == 16, float32 = tag == 3 && bits == 32;
            // Also catches a data chunk that comes before the format chunk, as the fields are then
            // still zero.
            if (channels < 1 || rate < 1 || !(pcm16 || float32)) {
                error = path + ": only 16-bit PCM and 32-bit float WAV files are read";
                return false;
            }
            out = Signal{{}, channels, rate};
            decode(chunk + 8, body, pcm16 ? RawFormat::S16 : RawFormat::F32, out.samples);
            return true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    error = path + " has no data chunk";
    return false;
}

}  // namespace loudness
