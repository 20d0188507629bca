// The statistics file's profile calls answered from its whole text: the counts land in one store
// of the whole file under its lock, and a text it cannot keep goes to the system's calls as before.
#include "app/stats/statistics_profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/stats/launch_stats.h"
#include "core/text/errors.h"
#include "fakes.h"

namespace tarnel {
namespace {

const std::string kKey = "1.2.3.4:26000";

class StatisticsProfileTest : public ::testing::Test {
protected:
    StatisticsProfileTest() { statistics.lockDepth = &system.lockDepth; }

    FakeProfile system;
    FakeStatisticsFile statistics;
    StatisticsProfile profile{system, statistics};
};

TEST_F(StatisticsProfileTest, SeedAndIncrementStoreTheWholeFileUnderItsLock) {
    struct Case {
        std::optional<std::string> before;
        std::string seeded;       // the file after a seed of the key
        std::string incremented;  // and after an increment then
        std::int32_t count;       // read back at the end
    };
    const std::vector<Case> cases = {
        {std::nullopt, "[1.2.3.4:26000]\r\nConnects=0\r\n", "[1.2.3.4:26000]\r\nConnects=1\r\n", 1},
        {"; mine\r\n\r\n[other]  \r\n a = b \r\n",
         "; mine\r\n[other]\r\na=b\r\n[1.2.3.4:26000]\r\nConnects=0\r\n",
         "; mine\r\n[other]\r\na=b\r\n[1.2.3.4:26000]\r\nConnects=1\r\n", 1},
        {"[1.2.3.4:26000]\r\nConnects=41\r\n", "[1.2.3.4:26000]\r\nConnects=41\r\n",
         "[1.2.3.4:26000]\r\nConnects=42\r\n", 42},
    };
    for (const Case& c : cases) {
        statistics = FakeStatisticsFile();
        statistics.lockDepth = &system.lockDepth;
        statistics.text = c.before;
        SeedLaunchCount(profile, kKey);
        EXPECT_EQ(statistics.text, c.seeded) << c.before.value_or("(none)");
        IncrementLaunchCount(profile, kKey);
        EXPECT_EQ(statistics.text, c.incremented) << c.before.value_or("(none)");
        // A seed of a present count stores nothing.
        EXPECT_EQ(statistics.stores, c.before == c.seeded ? 1 : 2);
        for (const int held : statistics.locksHeld) {
            EXPECT_GE(held, 1) << "a change's load or store outside the lock";
        }
        EXPECT_EQ(ReadLaunchCount(profile, kKey), c.count);
        EXPECT_EQ(system.writes, 0);
    }
}

// A byte-order mark (another encoding) or a file that cannot be read here is the system's.
TEST_F(StatisticsProfileTest, AFileItCannotKeepGoesToTheSystem) {
    statistics.text = "\xEF\xBB\xBF[1.2.3.4:26000]\r\nConnects=5\r\n";
    system.values[{"tnstat.ini", kKey, "Connects"}] = "5";
    IncrementLaunchCount(profile, kKey);
    EXPECT_EQ(system.StoredCount(kKey), "6");
    EXPECT_EQ(statistics.stores, 0);

    statistics.text.reset();
    statistics.loadFailure = 32;
    SeedLaunchCount(profile, "5.6.7.8:1");
    EXPECT_EQ(system.StoredCount("5.6.7.8:1"), "0");
    EXPECT_EQ(ReadLaunchCount(profile, "5.6.7.8:1"), 0);
    EXPECT_EQ(statistics.stores, 0);
}

TEST_F(StatisticsProfileTest, ARefusedStoreKeepsTheFileAndReachesTheCaller) {
    statistics.text = "[1.2.3.4:26000]\r\nConnects=41\r\n";
    statistics.refuseStores = true;
    EXPECT_THROW(IncrementLaunchCount(profile, kKey), WriteError);
    EXPECT_EQ(statistics.text, "[1.2.3.4:26000]\r\nConnects=41\r\n");
    EXPECT_EQ(system.writes, 0);
}

TEST_F(StatisticsProfileTest, OtherFilesGoToTheSystem) {
    profile.Write("tarnel.ini", "Settings", "Command Line", "c:\\quake\\quake.exe");
    const FakeProfile::Address address = {"tarnel.ini", "Settings", "Command Line"};
    EXPECT_EQ(system.values[address], "c:\\quake\\quake.exe");
    EXPECT_EQ(profile.Read("tarnel.ini", "Settings", "Command Line"), "c:\\quake\\quake.exe");
    const auto lock = profile.Lock("tnstat.ini");
    EXPECT_EQ(system.lockedFiles, std::vector<std::string>{"tnstat.ini"});
    EXPECT_EQ(statistics.loads, 0);
    EXPECT_FALSE(statistics.text.has_value());
}

}  // namespace
}  // namespace tarnel
