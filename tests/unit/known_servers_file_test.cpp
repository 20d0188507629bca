// Tests of the known servers' file on the disk: merged with what is there under its lock, never
// written over when it cannot be read, and replaced only whole.
#include "app/seen/known_servers_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/errors.h"
#include "fakes.h"

namespace tarnel {
namespace {

const std::string kPath = "C:\\windows\\tnseen.txt";

KnownServer Answer(const std::string& server, std::int64_t at, const std::string& map) {
    KnownServer known;
    known.server = server;
    known.answeredAt = at;
    known.map = map;
    return known;
}

TEST(KnownServersFile, AnswersAreMergedIntoTheFileUnderItsLock) {
    FakeFiles files;
    std::vector<std::string> log;
    files.log = &log;
    KeepKnownServers(files, kPath, {Answer("a:1", 10, "e1m1"), Answer("b:2", 10, "e1m2")});
    KeepKnownServers(files, kPath, {Answer("b:2", 20, "dm4"), Answer("c:3", 20, "dm6")});
    KeepLaunch(files, kPath, {"Name", "A", "001"}, 30);

    const std::vector<KnownServer> kept = LoadKnownServers(files, kPath);
    ASSERT_EQ(kept.size(), 3u);
    // The launch of a file naming "A" with port 001 lands on the server "a:1".
    EXPECT_EQ(kept[0].server, "a:1");
    EXPECT_EQ(kept[0].launchedAt, 30);
    EXPECT_EQ(kept[0].map, "e1m1");
    EXPECT_EQ(kept[1].server, "b:2");
    EXPECT_EQ(kept[1].map, "dm4");
    EXPECT_EQ(kept[2].server, "c:3");
    // The file is read and replaced inside the lock, through its temporary file.
    const auto at = [&log](const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    EXPECT_LT(at("lock: " + kPath), at("read: " + kPath));
    EXPECT_LT(at("create: " + TemporaryPathFor(kPath)), at("unlock: " + kPath));
    EXPECT_EQ(files.files.count(TemporaryPathFor(kPath)), 0u);
}

TEST(KnownServersFile, AFileThatCannotBeReadIsNeitherWrittenOverNorShown) {
    FakeFiles files;
    KeepKnownServers(files, kPath, {Answer("a:1", 10, "e1m1")});
    const std::string before = files.files[kPath];
    files.failures[kPath] = {0, 5};
    EXPECT_THROW(KeepKnownServers(files, kPath, {Answer("b:2", 20, "dm4")}), IoError);
    EXPECT_TRUE(LoadKnownServers(files, kPath).empty());
    files.failures.clear();
    EXPECT_EQ(files.files[kPath], before);
}

TEST(KnownServersFile, AWriteThatFailsLeavesTheEarlierFileWhole) {
    FakeFiles files;
    KeepKnownServers(files, kPath, {Answer("a:1", 10, "e1m1")});
    const std::string before = files.files[kPath];
    files.writeFailures[TemporaryPathFor(kPath)] = {20, kDiskFullCode};
    EXPECT_THROW(KeepKnownServers(files, kPath, {Answer("b:2", 20, "dm4")}), IoError);
    EXPECT_EQ(files.files[kPath], before);
    EXPECT_EQ(files.files.count(TemporaryPathFor(kPath)), 0u);
}

TEST(KnownServersFile, NothingIsWrittenWithoutAFileOrWithoutNews) {
    FakeFiles files;
    KeepKnownServers(files, kPath, {});
    KeepLaunch(files, "", {"Name", "1.2.3.4", "26000"}, 30);
    KeepLaunch(files, kPath, {"Name", "1.2.3.4", "port"}, 30);
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(LoadKnownServers(files, "").empty());
}

}  // namespace
}  // namespace tarnel
