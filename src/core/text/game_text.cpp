// The readable form of the game's 8-bit text; see game_text.h.
#include "core/text/game_text.h"

namespace tarnel {

namespace {

// What the glyphs 0..31 look like. The digits and brackets are the game's coloured numbers.
constexpr char kLowGlyphs[33] = "_____.________..[]0123456789.<=>";
constexpr unsigned char kLeftArrow = 0x7F;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length of the colour code at `pos` ("^" and a digit, or "^x" and three hex digits), or 0.
std::size_t ColourCodeLength(std::string_view text, std::size_t pos) {
    if (text[pos] != '^' || pos + 1 >= text.size()) {
        return 0;
    }
    if (IsDigit(text[pos + 1])) {
        return 2;
    }
    if (text[pos + 1] == 'x' && pos + 4 < text.size() && IsHexDigit(text[pos + 2]) &&
        IsHexDigit(text[pos + 3]) && IsHexDigit(text[pos + 4])) {
        return 5;
    }
    return 0;
}

}  // namespace

std::string ReadableGameText(std::string_view text) {
    std::string readable;
    readable.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (const std::size_t code = ColourCodeLength(text, pos)) {
            pos += code - 1;
            continue;
        }
        if (text.substr(pos, 2) == "^^") {
            ++pos;
        }
        const unsigned char glyph = static_cast<unsigned char>(text[pos]) & 0x7F;
        if (glyph < 32) {
            readable += kLowGlyphs[glyph];
        } else if (glyph == kLeftArrow) {
            readable += '<';
        } else {
            readable += char(glyph);
        }
    }
    return readable;
}

}  // namespace tarnel
