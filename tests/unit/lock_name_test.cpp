#include "core/text/lock_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tarnel {
namespace {

// The published test vectors of the 64-bit FNV-1a digest.
TEST(Fnv1a64, MatchesTheKnownDigests) {
    const std::vector<std::pair<std::string, std::uint64_t>> cases = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    for (const auto& [bytes, digest] : cases) {
        EXPECT_EQ(Fnv1a64(bytes), digest) << bytes;
    }
}

TEST(LockName, IsOfFixedLengthAndHoldsNoBackslash) {
    const std::string longDir = "C:\\" + std::string(300, 'q') + "\\ID1\\";
    for (const std::string& guarded : {std::string(), std::string("C:\\q\\"), longDir}) {
        const std::string name = LockName("file", guarded);
        EXPECT_EQ(name.size(), std::string("Tarnel file ").size() + 16) << guarded;
        EXPECT_EQ(name.rfind("Tarnel file ", 0), 0u) << name;
        EXPECT_EQ(name.find('\\'), std::string::npos) << name;
    }
}

// One path however it is spelt is one lock; another path or another kind is another lock.
TEST(LockName, TakesThePathAsTheFileSystemDoes) {
    const std::string name = LockName("file", "C:\\Quake\\ID1\\");
    EXPECT_EQ(LockName("file", "c:\\quake\\id1\\"), name);
    EXPECT_EQ(LockName("file", "c:/quake/id1/"), name);
    EXPECT_NE(LockName("file", "C:\\Quake\\ID2\\"), name);
    EXPECT_NE(LockName("profile", "C:\\Quake\\ID1\\"), name);
    EXPECT_NE(LockName("file", "C:\\Qu\xC4ke\\"), LockName("file", "C:\\Qu\xE4ke\\"));
}

}  // namespace
}  // namespace tarnel
