#pragma once
// The server's own bounds on what a client may send; server/README.md lists them in one table.
#include <cstddef>

namespace limits {

inline constexpr size_t kMaxBodyBytes = 1 << 20;  // a recording of a whole level is far smaller
inline constexpr int kMaxNameChars = 16;
inline constexpr size_t kMinTokenChars = 16, kMaxTokenChars = 64;
inline constexpr long kMaxRunFrames = 60L * 60 * 30;  // half an hour of play: longer than any level lasts
inline constexpr int kMaxReplaySeconds = 10;          // the default of --replay-seconds
inline constexpr long kMaxReplayMemory = 2L << 30;
inline constexpr int kDefaultSubmitsPerMinute = 30;  // per address and per token (--rate)
inline constexpr int kMaxRankingsLimit = 100, kDefaultRankingsLimit = 10;
inline constexpr int kWaitForVerdictSeconds = 60;

}  // namespace limits
