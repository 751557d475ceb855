/*
 * Checks a submission's name and token and computes the digests that stand for tokens, recordings
 * and plays. Names are walked one UTF-8 code point at a time, so their limit counts code points,
 * not bytes. playDigest reduces a recording to the parts it copies and hashes their text with
 * recordingDigest, so both digests have the same form.
 */
#include "SubmissionChecks.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include <openssl/evp.h>

#include "ServerLimits.h"

namespace {

// The code point starting at text[at], moving at past it; -1 for a malformed or overlong one.
long nextCodePoint(const std::string& text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || at + length > text.size())
        return -1;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes. C3
    // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    long point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return -1;
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // The smallest point each length may carry: C0 AF decodes to 0x2F, below 0x80, and is refused.
    constexpr long kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    at += length;
    if (point < kShortest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return -1;
    return point;
}

bool isControl(long point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

}  // namespace

bool isValidName(const std::string& name) {
    int chars = 0;
    for (size_t at = 0; at < name.size(); ++chars) {
        const long point = nextCodePoint(name, at);
        // chars counts the points already accepted, so the 17th meets 16 here and fails.
        if (point < 0 || isControl(point) || chars >= limits::kMaxNameChars)
            return false;
    }
    return chars > 0;
}

bool isValidToken(const std::string& token) {
    if (token.size() < limits::kMinTokenChars || token.size() > limits::kMaxTokenChars)
        return false;
    for (const char c : token) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

std::string recordingDigest(const std::string& recording) {
    uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : recording) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char digest[48];
    std::snprintf(digest, sizeof digest, "%016" PRIx64 "-%zu", hash, recording.size());
    return digest;
}

std::string playDigest(const SessionRecording& recording, long framesPlayed) {
    // Fields that are not copied keep their defaults, so recordings that differ only there format
    // alike. With framesPlayed at 100, events of frames 0 to 99 stay.
    SessionRecording play;
    play.startLevel = recording.startLevel;
    play.startProgress = recording.startProgress;
    for (const SessionRecording::Event& event : recording.events)
        if (event.frame < framesPlayed)
            play.events.push_back(event);
    play.frames = framesPlayed;
    return recordingDigest(formatRecording(play));
}

std::string tokenDigest(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty result means the hash failed; a good one has 64 characters.
    if (!EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr))
        return {};
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}
