#include "core/startup/server_file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "double_byte.h"
#include "latin1.h"

namespace tarnel {
namespace {

const std::string kCyrillic = "\xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80 \xCE\xA9";

std::string Utf16(const std::u16string& text, bool littleEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = char(unit & 0xFF);
        const char high = char(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// Whole, and fed one byte at a time: a BOM or a code unit split between pieces reads the same.
std::vector<ServerEntry> ReadBothWays(const std::string& bytes) {
    ServerFileTextReader whole;
    whole.Feed(bytes);
    ServerFileTextReader bytewise;
    for (const char c : bytes) {
        if (!bytewise.Feed(std::string(1, c))) {
            break;
        }
    }
    return {whole.Entry(kLatin1CodePage), bytewise.Entry(kLatin1CodePage)};
}

TEST(ServerFileTextReader, ReadsEachFormIntoUtf8) {
    struct Case {
        const char* form;
        std::string bytes;
        ServerEntry expected;
    };
    const std::u16string wide =
        u"\u0421\u0435\u0440\u0432\u0435\u0440 \u03A9\r\n10.0.0.1\r\n26000\r\n";
    const std::vector<Case> cases = {
        {"UTF-8 with a BOM",
         "\xEF\xBB\xBF" + kCyrillic + "\r\n10.0.0.1\r\n26000\r\n",
         {kCyrillic, "10.0.0.1", "26000"}},
        {"UTF-8 without a BOM",
         kCyrillic + "\r\n10.0.0.1\r\n26000\r\n",
         {kCyrillic, "10.0.0.1", "26000"}},
        {"UTF-16 LE", "\xFF\xFE" + Utf16(wide, true), {kCyrillic, "10.0.0.1", "26000"}},
        {"UTF-16 BE", "\xFE\xFF" + Utf16(wide, false), {kCyrillic, "10.0.0.1", "26000"}},
        {"UTF-16 LE, a pair beyond the basic plane",
         "\xFF\xFE" + Utf16(u"\U0001F3AE\r\nh\r\n1\r\n", true),
         {"\xF0\x9F\x8E\xAE", "h", "1"}},
        {"code page bytes that are no UTF-8",
         "Caf\xE9\r\n10.0.0.1\r\n26000\r\n",
         {"Caf\xC3\xA9", "10.0.0.1", "26000"}},
        {"code page bytes that look like UTF-8 in one field only",
         "\xC3\xA9t\xE9\r\n10.0.0.1\r\n26000\r\n",
         {"\xC3\x83\xC2\xA9t\xC3\xA9", "10.0.0.1", "26000"}},
        {"ASCII",
         "Deathmatch\r\n192.168.0.10\r\n26000\r\n",
         {"Deathmatch", "192.168.0.10", "26000"}},
        {"the start of a UTF-8 BOM only", "\xEF\xBB", {"\xC3\xAF\xC2\xBB", "", ""}},
        {"a UTF-16 BOM only", "\xFF\xFE", {"", "", ""}},
        {"UTF-16 cut inside a code unit",
         "\xFF\xFE" + Utf16(u"A", true) + "B",
         {"A\xEF\xBF\xBD", "", ""}},
        {"UTF-16 with a lone surrogate",
         "\xFF\xFE" + Utf16(u"a\xDC00\r\n", true),
         {"a\xEF\xBF\xBD", "", ""}},
        {"a Ctrl-Z in UTF-16",
         "\xFF\xFE" + Utf16(u"ab\x1A"
                            u"cd",
                            true),
         {"ab", "", ""}},
    };
    for (const Case& c : cases) {
        for (const ServerEntry& entry : ReadBothWays(c.bytes)) {
            EXPECT_EQ(entry.name, c.expected.name) << c.form;
            EXPECT_EQ(entry.ip, c.expected.ip) << c.form;
            EXPECT_EQ(entry.port, c.expected.port) << c.form;
        }
    }
}

// A server file is three short lines: one whose lines do not end within 64 KB is none, however it
// arrives, and is read no further.
TEST(ServerFileTextReader, ReadsNoFurtherThanTheBound) {
    const std::string lines = "\r\n10.0.0.1\r\n26000\r\n";
    const struct {
        const char* what;
        std::string bytes;
        bool tooBig;
        std::size_t nameSize;  // when it is no too big
    } cases[] = {
        {"lines ending on the bound's last byte",
         std::string(kMaxServerFileBytes - lines.size() + 1, 'n') + lines, false,
         kMaxServerFileBytes - lines.size() + 1},
        {"a name running to the bound, then the end of the file",
         std::string(kMaxServerFileBytes, 'n'), false, kMaxServerFileBytes},
        {"one byte more", std::string(kMaxServerFileBytes + 1, 'n'), true, 0},
        {"a port line that goes on",
         "n" + lines.substr(0, lines.size() - 2) + std::string(kMaxServerFileBytes, '0'), true, 0},
        {"UTF-16 without a line break", "\xFF\xFE" + std::string(kMaxServerFileBytes, 'a'), true,
         0},
        {"three lines, then anything", "n" + lines + std::string(4 * kMaxServerFileBytes, 'x'),
         false, 1},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t(1), std::size_t(4096), c.bytes.size()}) {
            ServerFileTextReader reader;
            std::size_t fed = 0;
            while (fed < c.bytes.size() &&
                   reader.Feed(std::string_view(c.bytes).substr(fed, piece))) {
                fed += piece;
            }
            EXPECT_EQ(reader.TooBig(), c.tooBig) << c.what << ", pieces of " << piece;
            if (!c.tooBig) {
                EXPECT_EQ(reader.Entry(kLatin1CodePage).name.size(), c.nameSize) << c.what;
            }
            // Once past the bound, or done, nothing more is asked for.
            if (c.tooBig) {
                EXPECT_FALSE(reader.Feed("x")) << c.what;
            }
        }
    }
}

// On a system with a double-byte code page, a file without a mark that decodes cleanly in it is
// read in it, though its bytes may be well-formed UTF-8 too; only a file that does not is read as
// UTF-8.
TEST(ServerFileTextReader, ReadsDoubleByteCodePagesFirst) {
    const std::string cat = "\xE7\x8C\xAB";  // in UTF-8
    const struct {
        const char* form;
        const AnsiCodePage& codePage;
        std::string name;  // its bytes in the file
        std::string read;
    } cases[] = {
        {"GBK, also UTF-8 for \"\xC3\xA8\"", kCodePage936, "\xC3\xA8", cat},
        {"UTF-8, ending in half a GBK pair", kCodePage936, cat, cat},
        {"UTF-8 behind its mark", kCodePage936, "\xEF\xBB\xBF\xC3\xA8", "\xC3\xA8"},
        {"GBK's single euro sign", kCodePage936, "5\x80", "5\xE2\x82\xAC"},
        {"Shift-JIS", kCodePage932, "\x94\x4C", cat},
        {"UTF-8 ending in half a Shift-JIS pair", kCodePage932, "\xC4\x81", "\xC4\x81"},
        {"UTF-8 that is half-width katakana in Shift-JIS", kCodePage932, "\xC3\xA9",
         "\xEF\xBE\x83\xEF\xBD\xA9"},
    };
    for (const auto& c : cases) {
        ServerFileTextReader reader;
        reader.Feed(c.name + "\r\n10.0.0.1\r\n26000\r\n");
        const ServerEntry entry = reader.Entry(c.codePage);
        EXPECT_EQ(entry.name, c.read) << c.form;
        EXPECT_EQ(entry.ip, "10.0.0.1") << c.form;
        EXPECT_EQ(entry.port, "26000") << c.form;
    }
}

TEST(EncodeServerFile, WritesTheCodePageWhenEveryCharacterFitsElseUtf8WithABom) {
    EXPECT_EQ(EncodeServerFile({"Caf\xC3\xA9", "10.0.0.1", "26000"}, kLatin1CodePage),
              "Caf\xE9\r\n10.0.0.1\r\n26000\r\n");
    EXPECT_EQ(EncodeServerFile({kCyrillic, "10.0.0.1", "26000"}, kLatin1CodePage),
              "\xEF\xBB\xBF" + kCyrillic + "\r\n10.0.0.1\r\n26000\r\n");
    // Both read back whole.
    for (const ServerEntry& entry :
         {ServerEntry{"Caf\xC3\xA9", "h", "1"}, ServerEntry{kCyrillic, "h", "1"}}) {
        ServerFileTextReader reader;
        reader.Feed(EncodeServerFile(entry, kLatin1CodePage));
        EXPECT_EQ(reader.Entry(kLatin1CodePage).name, entry.name);
    }
}

}  // namespace
}  // namespace tarnel
