// Tests of writing the favourites page over fake files, statistics and clock: rows, counts,
// the temporary file and the earlier page on every error.
#include "app/pages/favourites_page.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/text/errors.h"
#include "core/pages/favourites_page.h"
#include "core/startup/server_file_text.h"
#include "fakes.h"
#include "latin1.h"

namespace tarnel {
namespace {

const std::string kServerDir = "C:\\servers\\";
const std::string kProgramDir = "C:\\Tarnel\\";
const std::string kPage = "C:\\servers\\favourites.html";
const std::string kEarlierPage = "the earlier page\r\n";

class WriteFavouritesPageTest : public ::testing::Test {
protected:
    WriteFavouritesPageTest() { statistics.lockDepth = &profile.lockDepth; }

    void Write() {
        WriteFavouritesPage(kServerDir, kProgramDir, files, profile, statistics, clock,
                            kLatin1CodePage);
    }
    void AddServer(const std::string& name, const std::string& bytes) {
        files.files[kServerDir + name] = bytes;
    }
    // The page for these rows, from the page's own text pieces.
    std::string PageOf(const std::vector<std::pair<std::string, std::int32_t>>& rows) {
        const FavouritesPageText text(kServerDir, kProgramDir, Latin1ToUtf8);
        std::string page = text.Opening();
        std::int32_t number = 0;
        for (const auto& [name, count] : rows) {
            page +=
                text.Row(++number, name, ParseServerFile(files.files[kServerDir + name]), count);
        }
        return page + text.Ending(clock.date, clock.time);
    }
    // An error leaves every file as it was, holds no file open and no lock.
    void ExpectNothingChangedBy(std::uint32_t code) {
        const auto before = files.files;
        try {
            Write();
            FAIL() << "the error was swallowed";
        } catch (const IoError& error) {
            EXPECT_EQ(error.Code(), code);
        }
        EXPECT_EQ(files.files, before);
        EXPECT_EQ(files.openWriters, 0);
        EXPECT_EQ(profile.lockDepth, 0);
    }

    FakeFiles files;
    FakeProfile profile;
    FakeStatisticsFile statistics;
    FakeClock clock;
};

TEST_F(WriteFavouritesPageTest, AnEmptyDirectoryGivesTheFrameAlone) {
    Write();
    EXPECT_EQ(files.files[kPage], PageOf({}));
    EXPECT_EQ(clock.log, (std::vector<std::string>{"date", "time"}));
    EXPECT_FALSE(statistics.text.has_value());
}

TEST_F(WriteFavouritesPageTest, ListsServersInTheSystemsOrderAndSeedsTheirCounts) {
    AddServer("alpha.tn", "Deathmatch\r\n192.168.0.10\r\n26000\r\n");
    AddServer("beta.TN", "CTF\r\nquake.example.net\r\n26001\r\nignored\r\n");
    AddServer("notes.txt", "Not\r\na\r\nserver\r\n");
    files.listBackwards = true;
    statistics.text = "[192.168.0.10:26000]\r\nConnects=5\r\n";
    Write();
    EXPECT_EQ(files.files[kPage], PageOf({{"beta.TN", 0}, {"alpha.tn", 5}}));
    EXPECT_EQ(statistics.text,
              "[192.168.0.10:26000]\r\nConnects=5\r\n[quake.example.net:26001]\r\nConnects=0\r\n");
    EXPECT_EQ(statistics.loads, 1);
    EXPECT_EQ(statistics.stores, 1);
    EXPECT_EQ(statistics.locksHeld, (std::vector<int>{1, 1}));
    EXPECT_EQ(profile.reads + profile.writes, 0);
    EXPECT_EQ(profile.lockDepth, 0);
}

TEST_F(WriteFavouritesPageTest, ServersSharingAKeyShareOneCount) {
    AddServer("a.tn", "First\r\n10.0.0.1\r\n26000\r\n");
    AddServer("b.tn", "Second\r\n10.0.0.1\r\n26000");
    AddServer("c.tn", "Only a name\r\n");
    statistics.text = "[10.0.0.1:26000]\r\nConnects=3\r\n";
    Write();
    EXPECT_EQ(files.files[kPage], PageOf({{"a.tn", 3}, {"b.tn", 3}, {"c.tn", 0}}));
    EXPECT_EQ(statistics.text, "[10.0.0.1:26000]\r\nConnects=3\r\n[:]\r\nConnects=0\r\n");
}

TEST_F(WriteFavouritesPageTest, SkipsADirectoryNamedLikeAServer) {
    AddServer("a.tn", "First\r\n10.0.0.1\r\n26000\r\n");
    files.directories.insert(kServerDir + "b.tn");
    AddServer("c.tn", "Third\r\n10.0.0.3\r\n26000\r\n");
    Write();
    EXPECT_EQ(files.files[kPage], PageOf({{"a.tn", 0}, {"c.tn", 0}}));
}

TEST_F(WriteFavouritesPageTest, ReplacesTheEarlierPageAndLeavesNoTemporaryFile) {
    AddServer("a.tn", "First\r\n10.0.0.1\r\n26000\r\n");
    files.files[kPage] = kEarlierPage;
    Write();
    EXPECT_EQ(files.files[kPage], PageOf({{"a.tn", 0}}));
    std::vector<std::string> paths;
    for (const auto& file : files.files) {
        paths.push_back(file.first);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{kServerDir + "a.tn", kPage}));
    EXPECT_EQ(files.openWriters, 0);
}

// A file that cannot be opened, fails half-way, is a device or too big, is left out as a directory
// named *.tn is, and the footer counts it; the others are listed and seeded.
TEST_F(WriteFavouritesPageTest, FilesThatCannotBeReadAreSkippedAndCounted) {
    const std::uint32_t kSharingViolation = 32;
    const std::uint32_t kInvalidName = 123;
    AddServer("a.tn", "First\r\n10.0.0.1\r\n26000\r\n");
    AddServer("b.tn", "Second\r\n10.0.0.2\r\n26000\r\n");
    AddServer("c.tn", "Third\r\n10.0.0.3\r\n26000\r\n");
    AddServer("d?.tn", "Fourth\r\n10.0.0.4\r\n26000\r\n");
    AddServer("COM1.tn", "");
    AddServer("e.tn", std::string(2 * kMaxServerFileBytes, 'e') + "\r\n10.0.0.5\r\n26000\r\n");
    files.failures[kServerDir + "COM1.tn"] = {0, kNotADiskFileCode};
    files.failures[kServerDir + "b.tn"] = {4, 5};
    files.failures[kServerDir + "a.tn"] = {0, kSharingViolation};
    files.failures[kServerDir + "d?.tn"] = {0, kInvalidName};
    files.files[kPage] = kEarlierPage;
    statistics.text = "[10.0.0.9:1]\r\nConnects=1\r\n";
    Write();
    const FavouritesPageText text(kServerDir, kProgramDir, Latin1ToUtf8);
    EXPECT_EQ(files.files[kPage], text.Opening() +
                                      text.Row(1, "c.tn", {"Third", "10.0.0.3", "26000"}, 0) +
                                      text.Ending(clock.date, clock.time, 5));
    EXPECT_EQ(statistics.text, "[10.0.0.9:1]\r\nConnects=1\r\n[10.0.0.3:26000]\r\nConnects=0\r\n");
    EXPECT_EQ(files.files.count(kServerDir + "favourites.htm~"), 0u);
    EXPECT_EQ(files.openWriters, 0);
    EXPECT_EQ(profile.lockDepth, 0);
}

TEST_F(WriteFavouritesPageTest, AMissingDirectoryFailsBeforeAnythingIsWritten) {
    files.missingDirectories.insert(kServerDir);
    ExpectNothingChangedBy(3);
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(statistics.loads, 0);
}

TEST_F(WriteFavouritesPageTest, ARefusedRenameKeepsTheEarlierPage) {
    AddServer("a.tn", "First\r\n10.0.0.1\r\n26000\r\n");
    files.files[kPage] = kEarlierPage;
    files.refuseRenames = true;
    ExpectNothingChangedBy(FakeFiles::kAccessDenied);
}

TEST_F(WriteFavouritesPageTest, StatisticsErrorsKeepTheEarlierPage) {
    AddServer("a.tn", "First\r\n10.0.0.1\r\n26000\r\n");
    files.files[kPage] = kEarlierPage;
    statistics.loadFailure = 32;
    ExpectNothingChangedBy(32);

    statistics.loadFailure.reset();
    statistics.refuseStores = true;
    EXPECT_THROW(Write(), WriteError);
    EXPECT_EQ(files.files[kPage], kEarlierPage);
    EXPECT_EQ(files.files.count(kServerDir + "favourites.htm~"), 0u);
}

TEST_F(WriteFavouritesPageTest, ASearchTheSystemRefusesListsNothing) {
    AddServer("a.tn", "First\r\n10.0.0.1\r\n26000\r\n");
    files.listFailure = 5;
    Write();
    EXPECT_EQ(files.files[kPage], PageOf({}));
}

}  // namespace
}  // namespace tarnel
