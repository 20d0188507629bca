// The game's 8-bit text made readable: names, maps and rule values as servers send them. Every
// place that shows such a text (status line, status page) goes through this one mapping.
#pragma once
#include <string>
#include <string_view>

namespace tarnel {

// Colour codes of the engines that have them ("^1", "^xF80") are removed, "^^" is one "^". Bit 7
// only selects the coloured glyph of the same character, so it is dropped. The special glyphs
// below 32 become the ASCII character they look like (bracket, digit, dot, bar pieces), any other
// one "_"; the result is printable ASCII only, never longer than the text.
std::string ReadableGameText(std::string_view text);

}  // namespace tarnel
