#include "app/stats/launch_stats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/text/errors.h"
#include "fakes.h"

namespace tarnel {
namespace {

const std::string kKey = "192.168.0.10:26000";

class LaunchStatsTest : public ::testing::Test {
protected:
    void Store(const std::string& key, const std::string& value) {
        profile.values[{"tnstat.ini", key, "Connects"}] = value;
    }
    std::optional<std::string> Stored(const std::string& key) const {
        return profile.StoredCount(key);
    }
    // What the key holds after `operation` ran on it while it held `before`.
    template <class Operation>
    std::optional<std::string> StoredAfter(Operation operation,
                                           const std::optional<std::string>& before) {
        profile.values.clear();
        if (before) {
            Store(kKey, *before);
        }
        operation(profile, kKey);
        return Stored(kKey);
    }

    FakeProfile profile;
};

struct StoredCase {
    std::optional<std::string> before;  // nothing: the key has no value yet
    std::string after;
};

TEST_F(LaunchStatsTest, SeedWritesZeroOnlyWhereThereIsNoCount) {
    const std::vector<StoredCase> cases = {
        {std::nullopt, "0"}, {"5", "5"},         {"0", "0"},       {"-1", "0"},
        {" -1", "0"},        {"$FFFFFFFF", "0"}, {"letters", "0"}, {"", "0"},
        {"2147483648", "0"}, {"0x1F", "0x1F"},   {"-7", "-7"},     {"2147483647", "2147483647"},
    };
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(StoredAfter(SeedLaunchCount, before), after) << before.value_or("(none)");
    }
}

TEST_F(LaunchStatsTest, IncrementWritesTheNextCountInDecimal) {
    const std::vector<StoredCase> cases = {
        {std::nullopt, "1"},
        {"0", "1"},
        {"5", "6"},
        {"letters", "1"},
        {"-1", "0"},
        {"0x1F", "32"},
        {"$FFFFFFFF", "0"},
        {"2147483646", "2147483647"},
        {"2147483647", "2147483647"},
        {"-2147483648", "-2147483647"},
    };
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(StoredAfter(IncrementLaunchCount, before), after) << before.value_or("(none)");
    }
}

TEST_F(LaunchStatsTest, ReadGivesZeroForNoCount) {
    const std::vector<std::pair<std::optional<std::string>, std::int32_t>> cases = {
        {std::nullopt, 0}, {"5", 5}, {"-1", -1}, {"letters", 0}, {"0x1F", 31}, {"12 ", 0},
    };
    for (const auto& [before, count] : cases) {
        profile.values.clear();
        if (before) {
            Store(kKey, *before);
        }
        EXPECT_EQ(ReadLaunchCount(profile, kKey), count) << before.value_or("(none)");
    }
}

TEST_F(LaunchStatsTest, AServerIsSeededThenCountedPerKey) {
    SeedLaunchCount(profile, kKey);
    SeedLaunchCount(profile, ":");
    IncrementLaunchCount(profile, kKey);
    SeedLaunchCount(profile, kKey);
    IncrementLaunchCount(profile, kKey);
    EXPECT_EQ(ReadLaunchCount(profile, kKey), 2);
    EXPECT_EQ(ReadLaunchCount(profile, ":"), 0);
    EXPECT_EQ(ReadLaunchCount(profile, "192.168.0.10:26001"), 0);
    const std::map<FakeProfile::Address, std::string> expected = {
        {{"tnstat.ini", kKey, "Connects"}, "2"},
        {{"tnstat.ini", ":", "Connects"}, "0"},
    };
    EXPECT_EQ(profile.values, expected);
}

TEST_F(LaunchStatsTest, KeysWithLineBreaksAreNeverStored) {
    for (const std::string& key : {std::string("1.2.3.4\r\n[evil]:26000"),
                                   std::string("1.2.3.4:26000\n"), std::string("a\0:1", 4)}) {
        profile.values.clear();
        Store(key, "5");
        SeedLaunchCount(profile, key);
        IncrementLaunchCount(profile, key);
        EXPECT_EQ(ReadLaunchCount(profile, key), 0);
        EXPECT_EQ(Stored(key), "5");
        EXPECT_EQ(profile.writes, 0);
    }
}

// Copies of the program started together each reread and rewrite the whole file: a change holds the
// file's lock from its read to its write, and a count shown needs none.
TEST_F(LaunchStatsTest, ChangesHoldTheLockFromReadToWrite) {
    using Operation = void (*)(Profile&, const std::string&);
    for (const Operation change : {Operation(SeedLaunchCount), Operation(IncrementLaunchCount)}) {
        profile = FakeProfile();
        change(profile, kKey);
        EXPECT_EQ(profile.writes, 1);
        EXPECT_EQ(profile.unlockedReads, 0);
        EXPECT_EQ(profile.unlockedWrites, 0);
        EXPECT_EQ(profile.lockedFiles, std::vector<std::string>{"tnstat.ini"});
        EXPECT_EQ(profile.lockDepth, 0);
    }
    profile = FakeProfile();
    ReadLaunchCount(profile, kKey);
    EXPECT_EQ(profile.locks, 0);
}

TEST_F(LaunchStatsTest, ARefusedWriteReleasesTheLock) {
    profile.refuseWrites = true;
    EXPECT_THROW(IncrementLaunchCount(profile, kKey), WriteError);
    EXPECT_THROW(SeedLaunchCount(profile, kKey), WriteError);
    EXPECT_EQ(profile.locks, 2);
    EXPECT_EQ(profile.lockDepth, 0);
}

TEST_F(LaunchStatsTest, ARefusedWriteReachesTheCaller) {
    Store(kKey, "-1");
    profile.refuseWrites = true;
    try {
        SeedLaunchCount(profile, kKey);
        FAIL() << "the refused write was swallowed";
    } catch (const WriteError& error) {
        EXPECT_STREQ(error.what(), "Unable to write to tnstat.ini");
    }
    EXPECT_THROW(IncrementLaunchCount(profile, kKey), WriteError);
    EXPECT_EQ(Stored(kKey), "-1");
    Store(kKey, "5");
    EXPECT_NO_THROW(SeedLaunchCount(profile, kKey));
}

}  // namespace
}  // namespace tarnel
