#include "app/stats/utf8_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/stats/launch_stats.h"
#include "core/stats/launch_count.h"
#include "core/stats/profile_text.h"
#include "latin1.h"

namespace tarnel {
namespace {

// The statistics file as the system's profile calls keep it: sections matched without regard to
// the case of A to Z.
class TextBackedProfile : public Profile {
public:
    explicit TextBackedProfile(const std::string& text) : text(*ProfileText::Parse(text)) {}
    std::string Read(const std::string&, const std::string& section,
                     const std::string& key) override {
        return text.Read(section, key);
    }
    void Write(const std::string&, const std::string& section, const std::string& key,
               const std::string& value) override {
        text.Write(section, key, value);
    }
    std::unique_ptr<CopyLock> Lock(const std::string&) override {
        return std::make_unique<CopyLock>();
    }
    ProfileText text;
};

const std::string kServer = "\xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80";  // Cyrillic
const std::string kServerMarked = "%D0%A1%D0%B5%D1%80%D0%B2%D0%B5%D1%80";

// Hosts spelled like the stored form of another host, in any case, count for themselves alone.
TEST(Utf8Profile, TextsSpelledLikeAStoredFormKeepCountsOfTheirOwn) {
    const std::vector<std::pair<std::string, int>> launches = {
        {kServer + ":26000", 2},
        {"?UTF-8?" + kServerMarked + ":26000", 1},
        {"?Utf-8?%d0%a1%d0%b5%d1%80%d0%b2%d0%b5%d1%80:26000", 1},
        {"?utf-8?" + kServerMarked + ":26000", 3},
        {"Q.example.net:26000", 1},
    };
    TextBackedProfile stored("");
    Utf8Profile profile(stored, kLatin1CodePage);
    for (const auto& [key, times] : launches) {
        for (int i = 0; i < times; ++i) {
            IncrementLaunchCount(profile, key);
        }
    }
    for (const auto& [key, times] : launches) {
        EXPECT_EQ(ReadLaunchCount(profile, key), times) << key;
    }
    // Each in a section of its own, the ANSI one as older runs wrote it.
    const std::string text = stored.text.Format();
    std::size_t sections = 0;
    for (std::size_t at = 0; at < text.size(); at = text.find("\r\n", at) + 2) {
        sections += text[at] == '[';
    }
    EXPECT_EQ(sections, launches.size()) << text;
    EXPECT_NE(text.find("[?utf-8?" + kServerMarked + ":26000]"), std::string::npos) << text;
    EXPECT_NE(text.find("[Q.example.net:26000]"), std::string::npos) << text;
}

// Counts that earlier runs stored go on; a text spelled like an earlier stored form does not take
// that count for its own.
TEST(Utf8Profile, CountsStoredByEarlierRunsGoOn) {
    const struct {
        std::string key;
        std::string earlierSection;
        int earlierCount;
        int read;
    } cases[] = {
        {kServer + ":26000", "?utf-8?" + kServerMarked + ":26000", 4, 4},
        {kServer + ".Example.NET:26000", "?utf-8?" + kServerMarked + ".Example.NET:26000", 6, 6},
        {"Caf\xC3\xA9:26000", "Caf\xE9:26000", 3, 3},
        {"?UTF-8?" + kServerMarked + ":26000", "?utf-8?" + kServerMarked + ":26000", 4, 0},
    };
    for (const auto& c : cases) {
        TextBackedProfile stored("[" + c.earlierSection +
                                 "]\r\nConnects=" + std::to_string(c.earlierCount) + "\r\n");
        Utf8Profile profile(stored, kLatin1CodePage);
        EXPECT_EQ(ReadLaunchCount(profile, c.key), c.read) << c.key;
        SeedLaunchCount(profile, c.key);
        IncrementLaunchCount(profile, c.key);
        EXPECT_EQ(ReadLaunchCount(profile, c.key), c.read + 1) << c.key;
    }
}

}  // namespace
}  // namespace tarnel
