#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace tarnel
