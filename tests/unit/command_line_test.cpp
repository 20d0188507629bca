#include "core/startup/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/text/unicode.h"

namespace tarnel {
namespace {

struct SplitCase {
    std::string commandLine;
    std::vector<std::string> arguments;
};

TEST(SplitCommandLine, SplitsLikeThePlatform) {
    const std::vector<SplitCase> cases = {
        {"tarnel.exe", {"tarnel.exe"}},
        {"tarnel.exe c:\\my servers\\big one.tn /F3",
         {"tarnel.exe", "c:\\my", "servers\\big", "one.tn", "/F3"}},
        {"\"c:\\program files\\tarnel.exe\" x.tn", {"c:\\program files\\tarnel.exe", "x.tn"}},
        // Every control byte and the blank separate; runs of them count once.
        {"p\ta\x01"
         "b\x1f"
         "c\r\nd   ",
         {"p", "a", "b", "c", "d"}},
        // Bytes above the blank are ordinary, the code page's no-break space included.
        {"p \xa0x \x7f", {"p", "\xa0x", "\x7f"}},
        // Quotes may open and close inside an argument and are removed.
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p \"\"x", {"p", "x"}},
        {"p a\"\"", {"p", "a"}},
        {"p \"open to the end", {"p", "open to the end"}},
        {"p \"tab\tinside\"", {"p", "tab\tinside"}},
        // A lone pair of quotes ends the list.
        {"p a \"\" b c", {"p", "a"}},
        {"p \"\"", {"p"}},
        {"p \"\" ", {"p"}},
        // The program's name is always taken, even when the line holds nothing else.
        {"", {""}},
        {"   ", {""}},
        {"\"\" a", {"", "a"}},
        // The line reaches the program as a C string.
        {std::string("p a\0b c", 7), {"p", "a"}},
    };
    for (const auto& [commandLine, arguments] : cases) {
        EXPECT_EQ(SplitCommandLine(commandLine), arguments) << commandLine;
    }
}

// The system's command line is UTF-16: each argument is converted on its own, and one that holds
// half a surrogate pair (a name NTFS allows) stops the program with a box that names it.
TEST(ReadProgramArguments, ConvertsEachArgumentOnItsOwn) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::u16string commandLine;
        std::vector<std::string> arguments;
        std::optional<std::size_t> unreadable;
        std::string shown;
    } cases[] = {
        {"a sound line",
         u"\"C:\\Program Files\\Tarnel\\tarnel.exe\" \"C:\\\u0421\u0435\u0440\\\U0001F3AE "
         u"\u03A9.tn\" /C",
         {"C:\\\xD0\xA1\xD0\xB5\xD1\x80\\\xF0\x9F\x8E\xAE \xCE\xA9.tn", "/C"},
         std::nullopt,
         ""},
        {"a lone high surrogate in the file name",
         u"tarnel.exe \"C:\\in\\dm\xD83C.tn\" /C",
         {},
         1,
         "C:\\in\\dm" + r + ".tn"},
        {"a lone low surrogate in a folder",
         u"tarnel.exe /E \"C:\\a\xDF2E\\b\\dm.tn\"",
         {},
         2,
         "C:\\a" + r + "\\b\\dm.tn"},
        {"one in the program's own path",
         u"\"C:\\T\xDC00\\tarnel.exe\" C:\\dm.tn",
         {},
         0,
         "C:\\T" + r + "\\tarnel.exe"},
        {"a pair the quotes split joins again",
         u"tarnel.exe a\xD83C\"\"\xDFAE",
         {"a\xF0\x9F\x8E\xAE"},
         std::nullopt,
         ""},
    };
    for (const auto& c : cases) {
        const ProgramArguments read = ReadProgramArguments(c.commandLine);
        EXPECT_EQ(read.arguments, c.arguments) << c.what;
        EXPECT_EQ(read.unreadable, c.unreadable) << c.what;
        EXPECT_EQ(read.unreadableText, c.shown) << c.what;
        if (c.unreadable) {
            const std::string message = UnreadableArgumentMessage(read);
            EXPECT_NE(message.find("\n" + c.shown), std::string::npos) << message;
            EXPECT_TRUE(Utf8CharacterCount(message)) << c.what;
        }
    }
}

// Bytes and UTF-16 split alike.
TEST(ReadProgramArguments, SplitsAsTheByteLineSplits) {
    for (const std::string line : {"p \"a b\"c d", "p a \"\" b",
                                   "p\ta\x01"
                                   "b",
                                   "\"\" a"}) {
        const std::u16string wide(line.begin(), line.end());
        std::vector<std::string> bytes = SplitCommandLine(line);
        bytes.erase(bytes.begin());
        EXPECT_EQ(ReadProgramArguments(wide).arguments, bytes) << line;
    }
}

}  // namespace
}  // namespace tarnel
