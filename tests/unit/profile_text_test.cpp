// Tests of the INI text in memory against the bytes and values the system's profile calls
// gave for the same files under Wine.
#include "core/stats/profile_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

std::string AfterWrite(const std::string& before, const std::string& section,
                       const std::string& value = "0") {
    auto text = ProfileText::Parse(before);
    EXPECT_TRUE(text.has_value()) << before;
    if (!text) {
        return {};
    }
    text->Write(section, "Connects", value);
    return text->Format();
}

// Each case is what the system's WritePrivateProfileString left in a file holding `before`.
TEST(ProfileText, AWriteLeavesTheFileAsTheSystemWritesIt) {
    struct FormatCase {
        std::string before;
        std::string section;
        std::string after;
    };
    const std::vector<FormatCase> cases = {
        {"", "1.2.3.4:26000", "[1.2.3.4:26000]\r\nConnects=0\r\n"},
        {"[1.2.3.4:26000]\r\nConnects=0\r\n", "5.6.7.8:1",
         "[1.2.3.4:26000]\r\nConnects=0\r\n[5.6.7.8:1]\r\nConnects=0\r\n"},
        {"[a:1]\r\nConnects=7\r\n[b:1]\r\nConnects=-1\r\n", "A:1",
         "[a:1]\r\nConnects=0\r\n[b:1]\r\nConnects=-1\r\n"},
        {"[ABC:1]\r\nConnects=5\r\n", "abc:1", "[ABC:1]\r\nConnects=0\r\n"},
        {"[a:1]\r\nCONNECTS=5\r\n", "a:1", "[a:1]\r\nCONNECTS=0\r\n"},
        {"[ a:1 ]\r\n  Connects = 5  \r\n", " a:1 ", "[a:1]\r\nConnects=0\r\n"},
        {"[\ta:1\t]\r\n\tConnects\t=\t5\t\r\n", "a:1", "[a:1]\r\nConnects=0\r\n"},
        {"\x1A[a:1]\x1A\r\n\vConnects=\x1A\f-1\r\n", "a:1", "[a:1]\r\nConnects=0\r\n"},
        {"; top\r\n[a:1]\r\nOther=x\r\n;c1\r\nConnects=3\r\n\r\n; "
         "c2\r\n\r\n[b:2]\r\nConnects=1\r\n",
         "c:3",
         "; top\r\n[a:1]\r\nOther=x\r\n;c1\r\nConnects=3\r\n; c2\r\n[b:2]\r\nConnects=1\r\n"
         "[c:3]\r\nConnects=0\r\n"},
        {"[a:1]\r\nConnects=3\r\n\r\n\r\n", "b:1",
         "[a:1]\r\nConnects=3\r\n[b:1]\r\nConnects=0\r\n"},
        {"[a:1]\r\nConnects=3", "b:1", "[a:1]\r\nConnects=3\r\n[b:1]\r\nConnects=0\r\n"},
        {"[a:1]\nConnects=3\nX=1\n", "b:1",
         "[a:1]\r\nConnects=3\r\nX=1\r\n[b:1]\r\nConnects=0\r\n"},
        {"[a:1]\rConnects=3\rX=1\r", "b:1",
         "[a:1]\r\nConnects=3\r\nX=1\r\n[b:1]\r\nConnects=0\r\n"},
        {"[a:1]\r\r\nConnects=-1\r\n\n\r[b:2]\r\n", "a:1", "[a:1]\r\nConnects=0\r\n[b:2]\r\n"},
        {"[a:1]\r\nConnects\r\njunk line\r\n", "a:1", "[a:1]\r\nConnects=0\r\njunk line\r\n"},
        {"[a:1]\r\nX=1\r\n[a:1]\r\nConnects=5\r\n", "a:1",
         "[a:1]\r\nX=1\r\nConnects=0\r\n[a:1]\r\nConnects=5\r\n"},
        {"[a:1]\r\nConnects=5\r\nConnects=6\r\n", "a:1", "[a:1]\r\nConnects=0\r\nConnects=6\r\n"},
        {"k=v\r\n[a:1]\r\nConnects=5\r\n", "b:1",
         "k=v\r\n[a:1]\r\nConnects=5\r\n[b:1]\r\nConnects=0\r\n"},
        {"[a:1]\r\nConnects=\"5\"\r\n", "b:1",
         "[a:1]\r\nConnects=\"5\"\r\n[b:1]\r\nConnects=0\r\n"},
        {"[a]b:1]\r\nConnects=5\r\n", "a]b:1", "[a]b:1]\r\nConnects=0\r\n"},
        {"[a:1] trailing\r\nConnects=5\r\n", "c:1",
         "[a:1]\r\nConnects=5\r\n[c:1]\r\nConnects=0\r\n"},
        {"[a:1\r\nConnects=5\r\n", "c:1", "[a:1\r\nConnects=5\r\n[c:1]\r\nConnects=0\r\n"},
        {"  [a:1]\r\n   \r\nConnects=5\r\n", "c:1",
         "[a:1]\r\nConnects=5\r\n[c:1]\r\nConnects=0\r\n"},
        {"[a:1]\r\nx=y=z\r\n = v\r\n", "c:1", "[a:1]\r\nx=y=z\r\n=v\r\n[c:1]\r\nConnects=0\r\n"},
        {"[a:1]\r\n=1\r\n=2\r\nX=3\r\n=4\r\n", "b:1",
         "[a:1]\r\n=1\r\nX=3\r\n=4\r\n[b:1]\r\nConnects=0\r\n"},
        {"=1\r\n=2\r\n[a:1]\r\n=4\r\n", "b:1", "=1\r\n[a:1]\r\n=4\r\n[b:1]\r\nConnects=0\r\n"},
        {"[a:1]\r\nCon nects=1\r\n", "a:1", "[a:1]\r\nCon nects=1\r\nConnects=0\r\n"},
        {"[\xE9x:1]\r\nConnects=5\r\n", "\xC9X:1",
         "[\xE9x:1]\r\nConnects=5\r\n[\xC9X:1]\r\nConnects=0\r\n"},
        {"[a:1]\r\nName=\x81\x8D\xFF\r\n", "c:1",
         "[a:1]\r\nName=\x81\x8D\xFF\r\n[c:1]\r\nConnects=0\r\n"},
        {"", "x=y:1", "[x=y:1]\r\nConnects=0\r\n"},
        {"", ";c:1", "[;c:1]\r\nConnects=0\r\n"},
        {"", "[q:1", "[[q:1]\r\nConnects=0\r\n"},
        {"", " sp:1 ", "[sp:1 ]\r\nConnects=0\r\n"},
        {"", ":", "[:]\r\nConnects=0\r\n"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(AfterWrite(c.before, c.section), c.after) << c.before;
    }
}

TEST(ProfileText, ReadsWhatTheSystemReads) {
    struct ReadCase {
        std::string text;
        std::string section;
        std::string value;
    };
    const std::vector<ReadCase> cases = {
        {"", "a:1", ""},
        {"[a:1]\r\nConnects=5\r\n", "a:1", "5"},
        {"[ABC:1]\r\nconnects=5\r\n", "abc:1", "5"},
        {"[ a:1 ]\r\n  Connects = 5  \r\n", "\ta:1 ", "5"},
        {"[a:1]\r\nConnects=\"5\"\r\n", "a:1", "5"},
        {"[a:1]\r\nConnects='-1'\r\n", "a:1", "-1"},
        {"[a:1]\r\nConnects=\"\r\n", "a:1", "\""},
        {"[a:1]\r\nConnects=\"\"\r\n", "a:1", ""},
        {"[a:1]\r\nConnects=''\r\n", "a:1", ""},
        {"[a:1]\r\nConnects=\"5'\r\n", "a:1", "\"5'"},
        {"[a:1]\r\nConnects=1 2\r\n", "a:1", "1 2"},
        {"[a:1]\r\nConnects=\r\n", "a:1", ""},
        {"[a:1]\r\nConnects\r\n", "a:1", ""},
        {"[a:1]\r\nX=1\r\n[a:1]\r\nConnects=5\r\n", "a:1", ""},
        {"[a:1]\r\nConnects=5\r\nConnects=6\r\n", "a:1", "5"},
        {"Connects=5\r\n[a:1]\r\n", "a:1", ""},
        {"[\xE9x:1]\r\nConnects=5\r\n", "\xC9X:1", ""},
        {"[a:1]\r\nConnects=\xA0"
         "5\r\n",
         "a:1",
         "\xA0"
         "5"},
    };
    for (const ReadCase& c : cases) {
        const auto text = ProfileText::Parse(c.text);
        ASSERT_TRUE(text.has_value()) << c.text;
        EXPECT_EQ(text->Read(c.section, "Connects"), c.value) << c.text;
    }
}

TEST(ProfileText, AWriteOfTheStoredValueChangesNothing) {
    auto text = ProfileText::Parse("[a:1]\r\nConnects = 5\r\n");
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->Write("A:1", "connects", " 5"));
    EXPECT_TRUE(text->Write("a:1", "Connects", "6"));
    EXPECT_TRUE(text->Write("b:1", "Connects", "0"));
    EXPECT_FALSE(text->Write("b:1 ", "Connects", "0"));
    EXPECT_EQ(text->Format(), "[a:1]\r\nConnects=6\r\n[b:1]\r\nConnects=0\r\n");
}

// A new section with blanks at the end of its name is found again by the same name, as the
// system finds it after reading the file back; that reading drops the blanks from the file at
// its next change.
TEST(ProfileText, ANewSectionKeepsItsTrailingBlanksUntilTheNextChange) {
    auto text = ProfileText::Parse("");
    ASSERT_TRUE(text.has_value());
    text->Write("sp:1 ", "Connects", "0");
    EXPECT_EQ(text->Read("sp:1 ", "Connects"), "0");
    EXPECT_FALSE(text->Write("sp:1", "Connects", "0"));
    EXPECT_EQ(text->Format(), "[sp:1 ]\r\nConnects=0\r\n");
    text->Write("t:1\t", "Connects", "0");
    EXPECT_EQ(text->Format(), "[sp:1]\r\nConnects=0\r\n[t:1\t]\r\nConnects=0\r\n");
    text->Write("sp:1", "Connects", "1");
    EXPECT_EQ(text->Format(), "[sp:1]\r\nConnects=1\r\n[t:1]\r\nConnects=0\r\n");
}

TEST(ProfileText, RefusesTextsTheSystemWouldKeepOtherwise) {
    for (const std::string& text :
         {std::string("\xEF\xBB\xBF[a:1]\r\nConnects=5\r\n"), std::string("\xFF\xFE[\0a\0]\0", 8),
          std::string("\xFE\xFF\0[\0a\0]", 8), std::string("[a:1]\r\nNa\0me=5\r\n", 16),
          std::string("[a:1]\r\nX=1\r\n[]\r\nConnects=5\r\n"),
          std::string("[a:1]\r\nX=1\r\n[ \t]\r\nConnects=5\r\n")}) {
        EXPECT_FALSE(ProfileText::Parse(text).has_value()) << text;
    }
    EXPECT_TRUE(ProfileText::Parse("\xEF[a:1]\r\n").has_value());
}

}  // namespace
}  // namespace tarnel
