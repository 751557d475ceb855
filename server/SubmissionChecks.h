#pragma once
// What a submission's query must hold before its body is even read.
#include <string>

#include "SessionRecording.h"

// 1 to 16 printable characters of valid UTF-8 (no control characters), stored as given.
bool isValidName(const std::string& name);
// 16 to 64 letters, digits, '-' or '_'.
bool isValidToken(const std::string& token);
// What the store keeps of a token: its SHA-256 in hex, so a copy of the database holds no
// secret that could submit in a player's name.
std::string tokenDigest(const std::string& token);
// A digest of the recording's bytes (FNV-1a, 64 bits, and the length), for refusing a run that
// is already stored.
std::string recordingDigest(const std::string& recording);
// A digest of what decided a replay's first framesPlayed frames: the start level, the progress
// it started from and the input of those frames. The date, language, sound, claim and input
// after the results do not change the run.
std::string playDigest(const SessionRecording& recording, long framesPlayed);
