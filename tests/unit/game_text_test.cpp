#include "core/text/game_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

TEST(ReadableGameText, ShowsEveryGlyphAsPrintableAscii) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ranger", "Ranger"},
        // The coloured half of the glyphs reads as the plain one.
        {"\xD2\xE1\xEE\xE7\xE5\xF2", "Ranger"},
        {"\x10\x11\x12\x1B\x1C", "[]09."},
        {"\x90\x91\x92\x9B", "[]09"},
        {"\x1D\x1E\x1F", "<=>"},
        {"\x05\x0E\x0F", "..."},
        {"\x01\x0A\x0D\x7F\xFF", "___<<"},
        {"<script>", "<script>"},
        {"", ""},
        // Colour codes of the engines that have them.
        {"^1Red^7 and ^xF80orange^x", "Red and orange^x"},
        {"^^1 ^ ^x12 ^xABCD", "^1 ^ ^x12 D"},
        {"end^", "end^"},
    };
    for (const auto& [raw, readable] : cases) {
        EXPECT_EQ(ReadableGameText(raw), readable) << raw;
    }
    for (int byte = 1; byte < 256; ++byte) {
        const std::string shown = ReadableGameText(std::string(1, char(byte)));
        ASSERT_EQ(shown.size(), 1u) << byte;
        EXPECT_TRUE(shown[0] >= 32 && shown[0] < 127) << byte;
    }
}

}  // namespace
}  // namespace tarnel
