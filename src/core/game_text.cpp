// The readable form of the game's 8-bit text; see game_text.h.
#include "core/game_text.h"

namespace tarnel {

namespace {

// What the glyphs 0..31 look like. The digits and brackets are the game's coloured numbers.
constexpr char kLowGlyphs[33] = "_____.________..[]0123456789.<=>";
constexpr unsigned char kLeftArrow = 0x7F;

}  // namespace

std::string ReadableGameText(std::string_view text) {
    std::string readable;
    readable.reserve(text.size());
    for (const char c : text) {
        const unsigned char glyph = static_cast<unsigned char>(c) & 0x7F;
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
