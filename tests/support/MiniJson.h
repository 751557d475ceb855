/*
 * Turns a JSON text into a tree of Value nodes that tests look up by key or index. The free
 * parse() hands the text to a Parser, whose single cursor moves forward while parseValue picks a
 * reader by the next character; arrays and objects call back into parseValue for what they hold. A
 * reader returns false at the first thing it cannot accept, and that result climbs to the top,
 * where the partial tree is dropped for nullopt. Looking up an absent key gives a null value,
 * while an index past the end throws.
 */
#pragma once
// A small JSON reader for tests that inspect snapshots.
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testjson {

// One parsed JSON value.
struct Value {
    // Tells which field below holds the content; the others keep their defaults, so the text of a
    // number is empty.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;  // in document order

    bool isNull() const { return kind == Kind::Null; }
    // The member with the key; a null value when absent.
    const Value& operator[](const std::string& key) const& {
        // A repeated key keeps all its entries and the first one wins: {"a":1,"a":2} gives 1 for
        // "a".
        for (const auto& [name, value] : members) {
            if (name == key)
                return value;
        }
        // Static, so the returned reference stays valid. It has no members itself, so chained
        // lookups through absent keys end in null as well.
        static const Value missing;
        return missing;
    }
    const Value& operator[](size_t index) const& { return items.at(index); }
    // On a temporary (a snapshot just read) these return copies, so a reference bound to the
    // result cannot outlive the value it came from.
    Value operator[](const std::string& key) && { return static_cast<const Value&>(*this)[key]; }
    Value operator[](size_t index) && { return items.at(index); }
    // Tells an absent key from one whose value is null, which operator[] cannot.
    bool has(const std::string& key) const {
        for (const auto& member : members) {
            if (member.first == key)
                return true;
        }
        return false;
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> names;
        for (const auto& member : members) names.push_back(member.first);
        return names;
    }
};

class Parser {
  public:
    explicit Parser(const std::string& text) : s_(text) {}

    std::optional<Value> parse() {
        Value value;
        if (!parseValue(value))
            return std::nullopt;
        skipSpace();
        // Only white space may follow the value: "1 2" stops at the 2 and is refused.
        if (at_ != s_.size())
            return std::nullopt;
        return value;
    }

  private:
    void skipSpace() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t'))
            ++at_;
    }
    // Moves the cursor only on a full match, so parseValue can try one word after another.
    bool literal(const char* word) {
        const std::string w(word);
        if (s_.compare(at_, w.size(), w) != 0)
            return false;
        at_ += w.size();
        return true;
    }
    // Callers make sure at_ is inside the text. Characters are appended to out, so it must come in
    // empty.
    bool parseString(std::string& out) {
        if (s_[at_] != '"')
            return false;
        ++at_;
        while (at_ < s_.size() && s_[at_] != '"') {
            char c = s_[at_++];
            if (c == '\\' && at_ < s_.size()) {
                const char e = s_[at_++];
                switch (e) {
                    case 'n':
                        out += '\n';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 'u':
                        // Tests only meet escaped control characters.
                        out += static_cast<char>(std::strtol(s_.substr(at_, 4).c_str(), nullptr, 16));
                        at_ += 4;
                        break;
                    // An escaped quote, backslash or slash stands for itself.
                    default:
                        out += e;
                }
            } else {
                out += c;
            }
        }
        if (at_ >= s_.size())
            return false;
        ++at_;
        return true;
    }
    // Expects a fresh Value: "null" and "false" rely on its defaults.
    bool parseValue(Value& v) {
        skipSpace();
        if (at_ >= s_.size())
            return false;
        const char c = s_[at_];
        if (c == '{')
            return parseObject(v);
        if (c == '[')
            return parseArray(v);
        if (c == '"') {
            v.kind = Value::Kind::String;
            return parseString(v.text);
        }
        if (literal("true")) {
            v.kind = Value::Kind::Bool;
            v.boolean = true;
            return true;
        }
        if (literal("false")) {
            v.kind = Value::Kind::Bool;
            return true;
        }
        if (literal("null"))
            return true;
        // strtod finds the end of the number itself: "-1.5e2," gives -150 and leaves at_ on the
        // comma. No progress means that no value starts here.
        char* end = nullptr;
        v.number = std::strtod(s_.c_str() + at_, &end);
        if (end == s_.c_str() + at_)
            return false;
        v.kind = Value::Kind::Number;
        at_ = static_cast<size_t>(end - s_.c_str());
        return true;
    }
    bool parseArray(Value& v) {
        v.kind = Value::Kind::Array;
        ++at_;
        skipSpace();
        // The empty array needs its own check because the loop demands a value first, which is
        // also why "[1,]" is refused.
        if (at_ < s_.size() && s_[at_] == ']')
            return ++at_, true;
        while (true) {
            Value item;
            if (!parseValue(item))
                return false;
            v.items.push_back(std::move(item));
            skipSpace();
            if (at_ >= s_.size())
                return false;
            if (s_[at_] == ']')
                return ++at_, true;
            if (s_[at_++] != ',')
                return false;
        }
    }
    bool parseObject(Value& v) {
        v.kind = Value::Kind::Object;
        ++at_;
        skipSpace();
        if (at_ < s_.size() && s_[at_] == '}')
            return ++at_, true;
        while (true) {
            skipSpace();
            std::string key;
            // A key is required after each comma, so a closing brace there fails.
            if (at_ >= s_.size() || !parseString(key))
                return false;
            skipSpace();
            if (at_ >= s_.size() || s_[at_++] != ':')
                return false;
            Value member;
            if (!parseValue(member))
                return false;
            v.members.emplace_back(std::move(key), std::move(member));
            skipSpace();
            if (at_ >= s_.size())
                return false;
            if (s_[at_] == '}')
                return ++at_, true;
            if (s_[at_++] != ',')
                return false;
        }
    }

    // A reference, not a copy: the text must outlive the Parser.
    const std::string& s_;
    size_t at_ = 0;
};

// Parse a whole JSON text; nullopt when it is not valid JSON.
inline std::optional<Value> parse(const std::string& text) {
    return Parser(text).parse();
}

}  // namespace testjson
