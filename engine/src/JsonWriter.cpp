/*
 * Builds JSON text piece by piece in one output string, placing commas and colons itself. A stack
 * holds one flag per open object or array, telling whether its next item is the first, and a
 * second flag marks that a key has just been written. Keys, values and opening brackets pass
 * through separate, which reads and updates both. Calls must nest properly: each end needs its
 * begin, and inside an object a key comes before each value.
 */
#include "engine/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string jsonQuote(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    // Unsigned, because a negative char from a UTF-8 sequence would pass the test for control
    // characters below. Bytes from 0x80 up are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::separate() {
    // A value right after its key needs no comma. For {"a":1,"b":2}, key "a" clears the first
    // flag, 1 only clears afterKey_, and key "b" then gets the comma.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!firstInScope_.empty()) {
        if (!firstInScope_.back())
            out_ += ',';
        firstInScope_.back() = false;
    }
}

void JsonWriter::beginObject() {
    // Must run before the push, so that the comma is decided by the enclosing scope and not by the
    // new one.
    separate();
    out_ += '{';
    firstInScope_.push_back(true);
}

void JsonWriter::endObject() {
    out_ += '}';
    firstInScope_.pop_back();
}

void JsonWriter::beginArray() {
    separate();
    out_ += '[';
    firstInScope_.push_back(true);
}

void JsonWriter::endArray() {
    out_ += ']';
    firstInScope_.pop_back();
}

JsonWriter& JsonWriter::key(const char* name) {
    separate();
    out_ += jsonQuote(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

void JsonWriter::value(const std::string& text) {
    separate();
    out_ += jsonQuote(text);
}

void JsonWriter::value(const char* text) {
    if (!text) {
        null();
        return;
    }
    // The explicit std::string selects the other overload; passing text itself would call this one
    // again without end.
    value(std::string(text));
}

void JsonWriter::value(int number) {
    raw(std::to_string(number));
}
void JsonWriter::value(unsigned number) {
    raw(std::to_string(number));
}
void JsonWriter::value(long number) {
    raw(std::to_string(number));
}
void JsonWriter::value(unsigned long number) {
    raw(std::to_string(number));
}
void JsonWriter::value(float number) {
    value(static_cast<double>(number));
}

void JsonWriter::value(double number) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(number)) {
        null();
        return;
    }
    // Whole numbers print without a fraction or exponent, so 3.0 becomes 3. The bound keeps the
    // cast well inside long long.
    if (number == std::floor(number) && std::fabs(number) < 1e15) {
        raw(std::to_string(static_cast<long long>(number)));
        return;
    }
    // The shortest form that reads back as the same float keeps snapshots readable.
    const float asFloat = static_cast<float>(number);
    char text[32];
    // 0.1f widened to double is slightly more than 0.1, yet one digit already reads back as the
    // same float, so "0.1" is written.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, number);
        if (static_cast<float>(std::strtod(text, nullptr)) == asFloat)
            break;
    }
    raw(text);
}

void JsonWriter::value(bool flag) {
    raw(flag ? "true" : "false");
}

void JsonWriter::null() {
    raw("null");
}

// The text goes out unescaped, so it must already be valid JSON.
void JsonWriter::raw(const std::string& json) {
    separate();
    out_ += json;
}

}  // namespace engine
