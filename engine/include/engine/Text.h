#pragma once
// What the text labels share: horizontal alignment and UTF-8 decoding.
#include <string>
#include <string_view>

namespace engine {

// Where each line sits inside the text block.
enum class TextAlignment { Left, Center, Right };

// The fraction of the free width placed before a line of the given alignment.
float alignmentShift(TextAlignment alignment);

// Code points of UTF-8 text; each invalid or truncated byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
// The same into out, whose room is kept (for text decoded again and again).
void decodeUtf8(std::string_view text, std::u32string& out);

// The code point that stands in for undecodable bytes.
constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace engine
