#pragma once
// Logging with pluggable sinks, and an assertion that logs and carries on.
#include <functional>
#include <string>

namespace engine {

// Receives every finished log line (without a trailing newline).
using LogSink = std::function<void(const std::string& line)>;

// Write one printf-style line to stderr (unless muted) and to every sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Write one preformatted line.
void logLine(const std::string& line);

// The game's running commentary (what it did, not what went wrong): every sink gets it as a log
// line, stderr only while tracing is shown, so the lines that report a fault stand out.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Show trace lines on stderr too (on by default; the desktop host turns it off without --verbose).
void setTraceToStderr(bool enabled);

// Register a sink; returns a handle for removeLogSink.
int addLogSink(LogSink sink);

// Unregister a sink added by addLogSink.
void removeLogSink(int handle);

// Turn the stderr copy of log lines on or off (tests keep it on by default).
void setLogToStderr(bool enabled);

// Report a failed assertion through the log; the program goes on.
void assertFailed(const char* condition, const std::string& message, const char* file, int line);

}  // namespace engine

// Log and continue when the condition does not hold.
#define ENGINE_ASSERT(condition, message)                                      \
    do {                                                                       \
        if (!(condition))                                                      \
            ::engine::assertFailed(#condition, (message), __FILE__, __LINE__); \
    } while (0)
