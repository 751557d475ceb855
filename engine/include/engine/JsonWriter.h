#pragma once
// A small streaming JSON writer for snapshots and tools.
#include <string>
#include <vector>

namespace engine {

// Appends JSON text to a string; commas and escaping are handled here.
class JsonWriter {
  public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value inside an object.
    JsonWriter& key(const char* name);
    void value(const std::string& text);
    void value(const char* text);
    void value(int number);
    void value(unsigned number);
    void value(long number);
    void value(unsigned long number);
    void value(float number);
    void value(double number);
    void value(bool flag);
    void null();
    // Insert already-formatted JSON as one value.
    void raw(const std::string& json);

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

  private:
    void separate();
    std::string out_;
    std::vector<bool> firstInScope_;
    bool afterKey_ = false;
};

// Quote and escape a string as a JSON string literal.
std::string jsonQuote(const std::string& text);

}  // namespace engine
