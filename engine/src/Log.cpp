/*
 * Turns printf-style messages into lines and passes them to stderr and to the registered sinks.
 * The two stderr switches do not affect the sinks: trace lines reach them even when stderr is off.
 * The switches, the sinks and the handle counter live in one state object created on first use.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

struct SinkEntry {
    int handle;
    LogSink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextHandle = 1;
    bool toStderr = true;
    bool traceToStderr = true;
};

LogState& state() {
    // Never destroyed, so objects released late at exit still find it.
    static LogState* s = new LogState();
    return *s;
}

void writeLine(const std::string& line, bool toStderr) {
    if (toStderr) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Copy so a sink may remove itself while being called.
    const std::vector<SinkEntry> sinks = state().sinks;
    for (const SinkEntry& entry : sinks) entry.sink(line);
}

std::string formatted(const char* format, va_list args) {
    char stackBuffer[1024];
    va_list copy;
    // The first vsnprintf uses up args, so the second pass needs its own copy, which has to be
    // ended on every return path.
    va_copy(copy, args);
    const int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, args);
    if (needed < 0) {
        va_end(copy);
        return "log: bad format string";
    }
    // vsnprintf returns the full length without the terminator, so 1023 characters still fit the
    // stack buffer and 1024 go to the heap.
    if (static_cast<size_t>(needed) < sizeof stackBuffer) {
        va_end(copy);
        return stackBuffer;
    }
    // One byte more than the text leaves room for the terminator, and the resize below drops it
    // again.
    std::string big(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    big.resize(static_cast<size_t>(needed));
    return big;
}

}  // namespace

void logLine(const std::string& line) {
    writeLine(line, state().toStderr);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatted(format, args);
    va_end(args);
    logLine(line);
}

void trace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatted(format, args);
    va_end(args);
    writeLine(line, state().toStderr && state().traceToStderr);
}

void setTraceToStderr(bool enabled) {
    state().traceToStderr = enabled;
}

int addLogSink(LogSink sink) {
    LogState& s = state();
    // Handles count up from 1 and are not reused after a removal, so an old handle cannot remove a
    // newer sink.
    const int handle = s.nextHandle++;
    s.sinks.push_back({handle, std::move(sink)});
    return handle;
}

void removeLogSink(int handle) {
    auto& sinks = state().sinks;
    std::erase_if(sinks, [handle](const SinkEntry& e) { return e.handle == handle; });
}

void setLogToStderr(bool enabled) {
    state().toStderr = enabled;
}

void assertFailed(const char* condition, const std::string& message, const char* file, int line) {
    log("Assert failed: %s (%s) at %s:%d", message.c_str(), condition, file, line);
}

}  // namespace engine
