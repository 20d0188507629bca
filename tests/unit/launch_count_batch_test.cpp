// Tests of seeding and reading launch counts in one batch over a fake statistics file: the
// count rules, one load and one store, and the files left to the profile calls.
#include "app/stats/launch_count_batch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/text/errors.h"
#include "fakes.h"
#include "latin1.h"

namespace tarnel {
namespace {

const std::string kKey = "192.168.0.10:26000";

class LaunchCountBatchTest : public ::testing::Test {
protected:
    FakeProfile profile;
    FakeStatisticsFile file;
};

TEST_F(LaunchCountBatchTest, SeedsWhereThereIsNoCountAndReadsTheRest) {
    struct SeedCase {
        std::optional<std::string> stored;  // nothing: the section is missing
        std::int32_t count;
        std::string after;
    };
    const std::vector<SeedCase> cases = {
        {std::nullopt, 0, "[other:1]\r\nConnects=9\r\n[" + kKey + "]\r\nConnects=0\r\n"},
        {"-1", 0, "[other:1]\r\nConnects=9\r\n[" + kKey + "]\r\nConnects=0\r\n"},
        {"letters", 0, "[other:1]\r\nConnects=9\r\n[" + kKey + "]\r\nConnects=0\r\n"},
        {"", 0, "[other:1]\r\nConnects=9\r\n[" + kKey + "]\r\nConnects=0\r\n"},
        {"2147483648", 0, "[other:1]\r\nConnects=9\r\n[" + kKey + "]\r\nConnects=0\r\n"},
        {"5", 5, ""},
        {"0", 0, ""},
        {"-7", -7, ""},
        {"0x1F", 31, ""},
        {"$FFFFFFFE", -2, ""},
        {" 12", 12, ""},
        {"\"12\"", 12, ""},
    };
    for (const SeedCase& c : cases) {
        std::string before = "[other:1]\r\nConnects=9\r\n";
        if (c.stored) {
            before += "[" + kKey + "]\r\nConnects=" + *c.stored + "\r\n";
        }
        file = FakeStatisticsFile();
        file.text = before;
        LaunchCountBatch batch(profile, file, kLatin1CodePage);
        EXPECT_EQ(batch.SeedAndRead(kKey), c.count) << before;
        batch.Store();
        // A count that needs no seed leaves the file's bytes alone.
        EXPECT_EQ(file.text, c.after.empty() ? before : c.after) << before;
        EXPECT_EQ(file.stores, c.after.empty() ? 0 : 1) << before;
    }
    EXPECT_EQ(profile.reads + profile.writes, 0);
}

TEST_F(LaunchCountBatchTest, LoadsOnceAndStoresOnceForManyServers) {
    file.text = "; counts\r\n[b:2]\r\nConnects=4\r\n";
    LaunchCountBatch batch(profile, file, kLatin1CodePage);
    EXPECT_EQ(batch.SeedAndRead("a:1"), 0);
    EXPECT_EQ(batch.SeedAndRead("B:2"), 4);
    EXPECT_EQ(batch.SeedAndRead("a:1"), 0);
    EXPECT_EQ(batch.SeedAndRead(":"), 0);
    batch.Store();
    EXPECT_EQ(file.loads, 1);
    EXPECT_EQ(file.stores, 1);
    EXPECT_EQ(file.text,
              "; counts\r\n[b:2]\r\nConnects=4\r\n[a:1]\r\nConnects=0\r\n[:]\r\nConnects=0\r\n");
}

TEST_F(LaunchCountBatchTest, AMissingFileIsCreatedOnlyForASeed) {
    {
        LaunchCountBatch batch(profile, file, kLatin1CodePage);
        batch.Store();
        EXPECT_FALSE(file.text.has_value());
    }
    LaunchCountBatch batch(profile, file, kLatin1CodePage);
    EXPECT_EQ(batch.SeedAndRead(kKey), 0);
    batch.Store();
    EXPECT_EQ(file.text, "[" + kKey + "]\r\nConnects=0\r\n");
}

TEST_F(LaunchCountBatchTest, KeysWithLineBreaksAreNeverStored) {
    const std::string before = "[1.2.3.4]\r\nConnects=5\r\n";
    for (const std::string& key :
         {std::string("1.2.3.4\r\n[evil]:26000"), std::string("1.2.3.4:26000\n"),
          std::string("a\0:1", 4), std::string("1.2.3.4\r")}) {
        file.text = before;
        LaunchCountBatch batch(profile, file, kLatin1CodePage);
        EXPECT_EQ(batch.SeedAndRead(key), 0);
        batch.Store();
        EXPECT_EQ(file.text, before);
    }
    EXPECT_EQ(file.stores, 0);
}

// A file in another encoding, or one whose form the system would change on reading it back,
// goes through the system's own calls, one per count.
TEST_F(LaunchCountBatchTest, AFileItCannotKeepIsLeftToTheProfileCalls) {
    file.text = "\xEF\xBB\xBF[a:1]\r\nConnects=5\r\n";
    profile.values[{"tnstat.ini", "a:1", "Connects"}] = "5";
    LaunchCountBatch batch(profile, file, kLatin1CodePage);
    EXPECT_EQ(batch.SeedAndRead("a:1"), 5);
    EXPECT_EQ(batch.SeedAndRead("b:1"), 0);
    batch.Store();
    EXPECT_EQ(profile.StoredCount("b:1"), "0");
    EXPECT_EQ(profile.writes, 1);
    EXPECT_EQ(file.stores, 0);
}

TEST_F(LaunchCountBatchTest, ErrorsOfTheFileReachTheCaller) {
    file.loadFailure = 5;
    try {
        LaunchCountBatch batch(profile, file, kLatin1CodePage);
        FAIL() << "an unreadable file was taken for an empty one";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Code(), 5u);
    }
    file.loadFailure.reset();
    file.text = "[a:1]\r\nConnects=-1\r\n";
    file.refuseStores = true;
    LaunchCountBatch batch(profile, file, kLatin1CodePage);
    batch.SeedAndRead("a:1");
    EXPECT_THROW(batch.Store(), WriteError);
    EXPECT_EQ(file.text, "[a:1]\r\nConnects=-1\r\n");
}

}  // namespace
}  // namespace tarnel
