#include "engine/Text.h"

namespace engine {
namespace {

// Length of the sequence a lead byte announces, and the payload bits it carries; 0 for a byte
// that cannot start a sequence.
struct Lead {
    int length;
    char32_t bits;
};

Lead readLead(unsigned char byte) {
    if (byte < 0x80)
        return {1, byte};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, char32_t(byte & 0x1F)};
    if (byte >= 0xE0 && byte <= 0xEF)
        return {3, char32_t(byte & 0x0F)};
    if (byte >= 0xF0 && byte <= 0xF4)
        return {4, char32_t(byte & 0x07)};
    return {0, 0};
}

// Overlong forms, surrogates and values past U+10FFFF are not characters.
bool isValidScalar(char32_t code, int length) {
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    return code >= kSmallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

}  // namespace

float alignmentShift(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left:
            return 0;
        case TextAlignment::Center:
            return 0.5f;
        case TextAlignment::Right:
            return 1;
    }
    return 0;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    decodeUtf8(text, out);
    return out;
}

void decodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const Lead lead = readLead(static_cast<unsigned char>(text[i]));
        char32_t code = lead.bits;
        int taken = lead.length > 0 ? 1 : 0;
        while (taken > 0 && taken < lead.length && i + taken < text.size() &&
               (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        if (lead.length > 0 && taken == lead.length && isValidScalar(code, lead.length)) {
            out.push_back(code);
            i += taken;
        } else {
            // Skip only the bad lead byte: the bytes after it get their own chance.
            out.push_back(kReplacementCharacter);
            ++i;
        }
    }
}

}  // namespace engine
