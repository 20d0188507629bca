#include "core/text/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

TEST(Unicode, RoundTripsEveryPlane) {
    const std::vector<std::string> texts = {
        "",
        "plain",
        "caf\xC3\xA9",                                                // two bytes
        "\xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80 \xCE\xA9",  // Cyrillic and Greek
        "\xEF\xBC\x82\xEF\xBC\x9B",  // full-width quote and semicolon
        "\xF0\x9F\x8E\xAE",          // beyond the basic plane: a pair
        "\xF4\x8F\xBF\xBF",          // U+10FFFF
    };
    for (const std::string& text : texts) {
        const std::optional<std::u16string> wide = Utf8ToUtf16(text);
        ASSERT_TRUE(wide) << text;
        EXPECT_EQ(Utf16ToUtf8(*wide), text) << text;
    }
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x8E\xAE"), std::u16string(u"\xD83C\xDFAE"));
}

TEST(Unicode, RefusesUnpairedSurrogates) {
    const std::vector<std::u16string> texts = {
        u"\xD800",  // a high one at the end
        u"a\xDC00"
        u"b",  // a low one alone
        u"\xD83C"
        u"x",             // a high one before a letter
        u"\xDFAE\xD83C",  // a pair the wrong way round
    };
    for (const std::u16string& text : texts) {
        EXPECT_FALSE(Utf16ToUtf8(text)) << text.size();
    }
}

TEST(Unicode, RefusesMalformedUtf8) {
    const std::vector<std::string> texts = {
        "\x80",              // a continuation byte alone
        "\xC3",              // a lead byte at the end
        "\xC3(",             // a lead byte before ASCII
        "\xC0\xAF",          // an overlong '/'
        "\xE0\x80\xAF",      // another one
        "\xED\xA0\x80",      // an encoded surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "caf\xE9",           // Latin-1, not UTF-8
    };
    for (const std::string& text : texts) {
        EXPECT_FALSE(Utf8ToUtf16(text)) << text;
        EXPECT_FALSE(IsUtf8BeyondAscii(text)) << text;
    }
}

TEST(Unicode, TellsUtf8BeyondAsciiFromAscii) {
    EXPECT_FALSE(IsUtf8BeyondAscii(""));
    EXPECT_FALSE(IsUtf8BeyondAscii("Deathmatch"));
    EXPECT_TRUE(IsUtf8BeyondAscii("caf\xC3\xA9"));
}

// Each maximal ill-formed part is one U+FFFD, as a browser shows a UTF-8 page.
TEST(Unicode, ReplacesIllFormedUtf8AsBrowsersDo) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xAE", "caf\xC3\xA9 \xF0\x9F\x8E\xAE"},
        {"a\xC0\xAF"
         "b",
         "a" + r + r + "b"},          // an overlong '/'
        {"\xED\xA0\x80", r + r + r},  // an encoded surrogate
        {"\xFF", r},
        {"\xE2\x82", r},  // a character cut short
        {"\xE2\x82"
         "A",
         r + "A"},
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xF0\x9F\x8E", r},
        {"\x80\xC3\xA9", r + "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        const std::string text = Utf8WithReplacements(c.bytes);
        EXPECT_EQ(text, c.text) << c.bytes;
        EXPECT_TRUE(Utf8CharacterCount(text)) << c.bytes;
    }
}

}  // namespace
}  // namespace tarnel
