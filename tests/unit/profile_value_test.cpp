#include "core/stats/profile_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "latin1.h"

namespace tarnel {
namespace {

TEST(ProfileValue, KeepsTheCodePageFormAndMarksOnlyWhatDoesNotFit) {
    struct Case {
        std::string text;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"C:\\Quake\\quake.exe -game x", "C:\\Quake\\quake.exe -game x"},
        {"C:\\Caf\xC3\xA9\\", "C:\\Caf\xE9\\"},  // as older runs stored it
        {"C:\\\xD0\xA1 100%\\", "?utf-8?C:\\%D0%A1 100%25\\"},
        {"?utf-8?plain", "?utf-8??utf-8?plain"},  // a text that begins like the mark
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredProfileText(c.text, kLatin1CodePage), c.stored) << c.text;
        EXPECT_EQ(ProfileTextRead(c.stored, kLatin1CodePage), c.text) << c.stored;
    }
}

TEST(ProfileValue, ReadsAMarkedFormThatIsNotSoundAsTheCodePage) {
    for (const std::string stored : {"?utf-8?%4", "?utf-8?%ZZ", "?utf-8?%E9"}) {
        EXPECT_EQ(ProfileTextRead(stored, kLatin1CodePage), stored) << stored;
    }
}

}  // namespace
}  // namespace tarnel
