/*
 * Reads the game's sources and the asset manifest into plain lists that tests can compare.
 * gameLiterals gives each source file to a LiteralScanner, which walks it once, keeping the last
 * four tokens and a stack of open parentheses; from these it decides whether a string continues
 * the previous one and whether it is a direct log argument. readManifest sorts the manifest's
 * lines into files, frames and lines it could not parse. The UTF-8 functions convert between text
 * and code points, for escapes and messages.
 */
#pragma once
// Helpers of the asset suite: string literals of the game's sources, the asset manifest,
// UTF-8 decoding and log capture.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Log.h"

namespace assetscan {

inline const std::filesystem::path kSourceDir = PELAGOR_SOURCE_DIR;
inline const std::filesystem::path kResourceDir = kSourceDir / "Resources";

inline std::string readText(const std::filesystem::path& path) {
    // Binary mode keeps bytes and line ends as they are. A file that cannot be opened reads as
    // empty text, with no error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One string literal of a source file, adjacent literals joined as the compiler joins them.
struct Literal {
    std::string where;  // "File.cpp:12"
    std::string text;   // with escapes resolved, UTF-8
    bool logOnly;       // a direct argument of engine::log, logLine, trace or ENGINE_ASSERT
};

// The lead byte's high bits give the length, and each further byte carries six bits of the code:
// U+4E2D becomes E4 B8 AD.
inline void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Code points of UTF-8 text; false when the bytes are not valid UTF-8.
inline bool decodeUtf8(const std::string& text, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        if (extra < 0 || i + extra >= text.size())
            return false;
        // Shifting 0x3F by the number of further bytes leaves the lead's payload bits: 0x1F, 0x0F
        // or 0x07.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        out += code;
        i += extra + 1;
    }
    return true;
}

// "中 (U+4E2D)", for failure messages.
inline std::string describe(char32_t code) {
    std::string out;
    if (code >= 0x20 && code != 0x7F)
        appendUtf8(out, code);
    char hex[16];
    std::snprintf(hex, sizeof hex, " (U+%04X)", static_cast<unsigned>(code));
    return out + hex;
}

// Tokenises C++ just far enough to find string literals: comments, character and number
// literals are skipped, and the parentheses are tracked to tell log arguments apart.
class LiteralScanner {
  public:
    LiteralScanner(std::string source, std::string fileName)
        : src_(std::move(source)), file_(std::move(fileName)) {}

    // Moves the list out, so a scanner is good for one scan. Preprocessor lines get no special
    // care: the file name in #include "X.h" comes out as a literal too.
    std::vector<Literal> scan() {
        while (pos_ < src_.size()) step();
        return std::move(literals_);
    }

  private:
    char at(size_t offset = 0) const { return pos_ + offset < src_.size() ? src_[pos_ + offset] : '\0'; }

    void advance(size_t count = 1) {
        // The only place where pos_ moves, so line_ stays right over comments and raw strings as
        // well.
        for (size_t k = 0; k < count && pos_ < src_.size(); ++k) line_ += src_[pos_++] == '\n';
    }

    // Consumes one token, blank or comment and must always move ahead, or scan would not end.
    // Blanks and comments push no token, so literals on both sides of them still join.
    void step() {
        const char c = at();
        if (std::isspace(static_cast<unsigned char>(c)))
            return advance();
        if (c == '/' && at(1) == '/')
            return skipPast("\n");
        if (c == '/' && at(1) == '*')
            return skipPast("*/");
        if (c == '"')
            return stringLiteral(false);
        if (c == '\'')
            return charLiteral();
        if (std::isdigit(static_cast<unsigned char>(c)))
            return number();
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
            return identifier();
        punctuation(c);
    }

    void skipPast(const std::string& end) {
        const size_t found = src_.find(end, pos_ + 2);
        advance(found == std::string::npos ? src_.size() - pos_ : found + end.size() - pos_);
    }

    void identifier() {
        const size_t start = pos_;
        while (std::isalnum(static_cast<unsigned char>(at())) || at() == '_') advance();
        const std::string word = src_.substr(start, pos_ - start);
        static const std::vector<std::string> prefixes = {"u8", "u", "U", "L"};
        // A prefix is not pushed as a token, so u8"a" u8"b" still join. Any other word, such as a
        // macro between two strings, is pushed and keeps them apart.
        if (at() == '"' && (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR"))
            return stringLiteral(true);
        if (at() == '"' && std::find(prefixes.begin(), prefixes.end(), word) != prefixes.end())
            return stringLiteral(false);
        if (at() == '\'' && std::find(prefixes.begin(), prefixes.end(), word) != prefixes.end())
            return charLiteral();
        pushToken(word);
    }

    // If the quote in 1'000 ended the number, it would open a character literal that swallows code
    // up to the next quote. A sign belongs only after an exponent letter: 1e-3 is one token, 3-1
    // is three.
    void number() {
        // Digit separators (1'000) and exponents (1e-3) stay inside the number.
        while (std::isalnum(static_cast<unsigned char>(at())) || at() == '.' || at() == '\'' || at() == '_' ||
               ((at() == '-' || at() == '+') && std::strchr("eEpP", src_[pos_ - 1])))
            advance();
        pushToken("0");
    }

    // Skipped as a unit so that '"' does not open a string. A backslash takes the next character
    // with it, so '\'' ends at its last quote.
    void charLiteral() {
        advance();
        while (pos_ < src_.size() && at() != '\'') advance(at() == '\\' ? 2 : 1);
        advance();
        pushToken("'");
    }

    void punctuation(char c) {
        if (c == ':' && at(1) == ':') {
            advance(2);
            return pushToken("::");
        }
        advance();
        if (c == '(') {
            // Asked before the parenthesis itself is pushed. In engine::log(format("x")) the
            // innermost parenthesis is format's, so "x" does not count as a log argument.
            const bool logCall = lastIs({"engine", "::", "log"}) || lastIs({"engine", "::", "logLine"}) ||
                                 lastIs({"engine", "::", "trace"}) || lastIs({"ENGINE_ASSERT"});
            parens_.push_back(logCall);
        } else if (c == ')' && !parens_.empty()) {
            parens_.pop_back();
        }
        pushToken(std::string(1, c));
    }

    bool lastIs(const std::vector<std::string>& tail) const {
        return tokens_.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), tokens_.rbegin());
    }

    // lastIs is asked for at most three tokens, so keeping four is enough.
    void pushToken(std::string token) {
        tokens_.push_back(std::move(token));
        if (tokens_.size() > 4)
            tokens_.erase(tokens_.begin());
    }

    void stringLiteral(bool raw) {
        const int startLine = line_;
        std::string text = raw ? rawBody() : escapedBody();
        // The last token is still a string's, so this one continues it: the text is appended, and
        // the first part's place and log mark stay.
        if (!tokens_.empty() && tokens_.back() == "\"" && !literals_.empty()) {
            literals_.back().text += text;
            return;
        }
        const bool logOnly = !parens_.empty() && parens_.back();
        literals_.push_back({file_ + ":" + std::to_string(startLine), std::move(text), logOnly});
        pushToken("\"");
    }

    std::string rawBody() {
        advance();  // the quote
        const size_t open = src_.find('(', pos_);
        if (open == std::string::npos) {
            advance(src_.size() - pos_);
            return {};
        }
        // R"sql(...)sql" gives the closing mark )sql", so other parentheses and quotes inside the
        // body do not end it.
        const std::string close = ")" + src_.substr(pos_, open - pos_) + "\"";
        advance(open + 1 - pos_);
        const size_t end = src_.find(close, pos_);
        const size_t stop = end == std::string::npos ? src_.size() : end;
        std::string body = src_.substr(pos_, stop - pos_);
        advance(stop - pos_ + close.size());
        return body;
    }

    std::string escapedBody() {
        advance();  // the quote
        std::string out;
        // A newline ends the literal too, so an unclosed quote does not swallow the rest of the
        // file.
        while (pos_ < src_.size() && at() != '"' && at() != '\n') {
            if (at() != '\\') {
                out += at();
                advance();
            } else {
                escape(out);
            }
        }
        advance();
        return out;
    }

    void escape(std::string& out) {
        advance();  // the backslash
        const char c = at();
        // The two strings match by position: t is at index 1 in the first, the tab at index 1 in
        // the second.
        static const std::string simple = "ntrabfv";
        static const std::string meaning = "\n\t\r\a\b\f\v";
        if (const size_t k = simple.find(c); k != std::string::npos) {
            out += meaning[k];
            return advance();
        }
        if (c >= '0' && c <= '7') {
            // The first octal digit is still unread here, whereas x, u and U are stepped over
            // before their digits. \101 gives 65, the letter A.
            out += static_cast<char>(digits(8, 3));
            return;
        }
        advance();
        if (c == 'x') {
            out += static_cast<char>(digits(16, 8));
        } else if (c == 'u' || c == 'U') {
            appendUtf8(out, static_cast<char32_t>(digits(16, c == 'u' ? 4 : 8)));
        } else {
            out += c;  // \\ \" \' \? stand for themselves
        }
    }

    unsigned long digits(int base, int maxCount) {
        unsigned long value = 0;
        for (int k = 0; k < maxCount; ++k) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(at())));
            // 99 is above either base, so a character that is no digit stops the loop and stays
            // unread. Reading 41 in base 16 gives 4 * 16 + 1 = 65.
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                                          : 99;
            if (digit >= base)
                break;
            value = value * base + digit;
            advance();
        }
        return value;
    }

    std::string src_;
    std::string file_;
    size_t pos_ = 0;
    int line_ = 1;
    std::vector<std::string> tokens_;  // the last few tokens
    std::vector<bool> parens_;         // open parentheses: true for a log call's
    std::vector<Literal> literals_;
};

// Every string literal of the game's sources (Classes/, *.cpp and *.h), files in name order.
inline std::vector<Literal> gameLiterals() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir / "Classes")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(entry.path());
    }
    // Directory iteration has no set order; sorting gives the same list on each run.
    std::sort(files.begin(), files.end());
    std::vector<Literal> all;
    for (const auto& file : files) {
        const std::string name = std::filesystem::relative(file, kSourceDir).string();
        for (Literal& literal : LiteralScanner(readText(file), name).scan())
            all.push_back(std::move(literal));
    }
    return all;
}

// The generator's list of what it wrote: "file PATH [W H]" and "frame SHEET NAME W H" lines.
struct Manifest {
    struct File {
        std::string path;
        int width = -1;  // -1: not a picture
        int height = -1;
    };
    struct Frame {
        std::string sheet;
        std::string name;
        int width = 0;
        int height = 0;
    };
    std::vector<File> files;
    std::vector<Frame> frames;
    std::vector<std::string> badLines;
};

inline Manifest readManifest() {
    Manifest manifest;
    std::istringstream in(readText(kResourceDir / "manifest.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "file") {
            Manifest::File file;
            words >> file.path;
            // A failed read may already have changed the sizes, to 0 or to a lone width, so both
            // go back to -1 and the file counts as no picture.
            if (!(words >> file.width >> file.height))
                file.width = file.height = -1;
            manifest.files.push_back(file);
        } else if (Manifest::Frame frame;
                   kind == "frame" && words >> frame.sheet >> frame.name >> frame.width >> frame.height) {
            // A frame line gets here only with all four values; one that lacks any goes to
            // badLines below, as does an unknown kind. Blank lines are dropped.
            manifest.frames.push_back(frame);
        } else if (!line.empty()) {
            manifest.badLines.push_back(line);
        }
    }
    return manifest;
}

using testsupport::LogCapture;

// One offender a line, for failure messages.
inline std::string listed(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += "\n  " + item;
    return out;
}

}  // namespace assetscan
