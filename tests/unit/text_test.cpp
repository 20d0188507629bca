#include "core/text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tarnel {
namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

TEST(UpcaseText, ChangesOnlyPlainLetters) {
    const Cases cases = {
        {"", ""},
        {"/f1", "/F1"},
        {"abcxyz", "ABCXYZ"},
        {"MiXeD 09", "MIXED 09"},
        {"`{@[", "`{@["},  // the neighbours of the two letter ranges
        {"\xe4\xe9\xf6\xfc\xff", "\xe4\xe9\xf6\xfc\xff"},
        {std::string("a\0b", 3), std::string("A\0B", 3)},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(UpcaseText(text), expected) << text;
    }
}

TEST(FileNameOf, TakesThePartAfterTheLastBackslashOrColon) {
    const Cases cases = {
        {"", ""},
        {"one.tn", "one.tn"},
        {"c:\\my servers\\big one.tn", "big one.tn"},
        {"c:one.tn", "one.tn"},
        {"c:\\servers\\", ""},
        {"\\\\host\\share\\x.tn", "x.tn"},
        {"c:\\dir\\a:b.tn", "b.tn"},
        {"c:/dir/x.tn", "/dir/x.tn"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(FileNameOf(path), expected) << path;
    }
}

TEST(DirectoryOf, KeepsEverythingUpToTheLastBackslash) {
    const Cases cases = {
        {"C:\\Program Files\\Tarnel\\tarnel.exe", "C:\\Program Files\\Tarnel\\"},
        {"C:\\tarnel.exe", "C:\\"},
        {"\\\\host\\share\\tarnel.exe", "\\\\host\\share\\"},
        {"c:\\dir\\", "c:\\dir\\"},
        {"c:tarnel.exe", ""},
        {"tarnel.exe", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(DirectoryOf(path), expected) << path;
    }
}

TEST(DerivedName, StopsAtTheFirstDot) {
    const Cases cases = {
        {"my.server.tn", "my"},    {"big one.tn", "big one"},
        {"noextension", ""},       {".tn", ""},
        {"trailing.", "trailing"}, {"", ""},
    };
    for (const auto& [fileName, expected] : cases) {
        EXPECT_EQ(DerivedName(fileName), expected) << fileName;
    }
}

TEST(WithTrailingBackslash, AddsOneOnlyWhenMissing) {
    const Cases cases = {
        {"", ""},       {"c:\\servers", "c:\\servers\\"},   {"c:\\servers\\", "c:\\servers\\"},
        {"c:", "c:\\"}, {"c:\\servers/", "c:\\servers/\\"}, {"\\", "\\"},
    };
    for (const auto& [dir, expected] : cases) {
        EXPECT_EQ(WithTrailingBackslash(dir), expected) << dir;
    }
}

// No longer than the file it stands for, in the same folder, and never the file itself.
TEST(TemporaryPathFor, TakesTheNameOfTheSameLengthBesideIt) {
    const std::string longDir = "c:\\" + std::string(240, 's') + "\\";
    const Cases cases = {
        {"c:\\servers\\favourites.html", "c:\\servers\\favourites.htm~"},
        {"C:\\WINDOWS\\tnstat.ini", "C:\\WINDOWS\\tnstat.in~"},
        {longDir + "favourites.html", longDir + "favourites.htm~"},
        {"c:\\a\\backup~", "c:\\a\\backup_"},
        {"x", "~"},
        {"", ""},
        {"c:\\in\\\xD0\xA1 \xCE\xA9", "c:\\in\\\xD0\xA1 ~"},  // a whole UTF-8 character
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(TemporaryPathFor(path), expected) << path;
    }
}

}  // namespace
}  // namespace tarnel
