#include "app/startup/server_request_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/text/errors.h"
#include "core/startup/server_file_text.h"
#include "fakes.h"
#include "latin1.h"

namespace tarnel {
namespace {

const std::string kServerDir = "C:\\servers\\";
const std::string kPath = "c:\\my servers\\big one.tn";
const std::vector<std::string> kPathArguments = {"c:\\my", "servers\\big", "one.tn"};
const std::string kGoodFile = "Deathmatch\r\n192.168.0.10\r\n26000\r\n";
const std::string kOpenFailure = "Error while opening file!\rc:\\my servers\\big one.tn";

std::vector<std::string> Fields(const ServerEntry& entry) {
    return {entry.name, entry.ip, entry.port};
}

class ReadServerRequestTest : public ::testing::Test {
protected:
    RequestOutcome Read(const std::vector<std::string>& arguments = kPathArguments,
                        const std::string& serverDir = kServerDir) {
        return ReadServerRequest(arguments, serverDir, files, profile, kLatin1CodePage);
    }
    std::optional<std::string> Count(const std::string& key) const {
        return profile.StoredCount(key);
    }

    FakeFiles files;
    FakeProfile profile;
};

TEST_F(ReadServerRequestTest, ReadsCopiesAndSeedsAValidFile) {
    files.files[kPath] = kGoodFile;
    const RequestOutcome outcome = Read({"/e", "c:\\my", "servers\\big", "/C", "one.tn"});
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(outcome.warning, "");
    EXPECT_EQ(outcome.request.filePath, kPath);
    EXPECT_TRUE(outcome.request.editFlag);
    EXPECT_TRUE(outcome.request.checkFlag);
    EXPECT_EQ(Fields(outcome.entry), Fields({"Deathmatch", "192.168.0.10", "26000"}));
    const std::vector<FakeFiles::CopyCall> copies = {{kPath, "C:\\servers\\big one.tn"}};
    EXPECT_EQ(files.copies, copies);
    EXPECT_EQ(files.files["C:\\servers\\big one.tn"], kGoodFile);
    EXPECT_EQ(Count("192.168.0.10:26000"), "0");
}

TEST_F(ReadServerRequestTest, CopiesUnderTheStatisticsLockThatThePageHoldsToo) {
    files.files[kPath] = kGoodFile;
    files.copyLockDepth = &profile.lockDepth;
    Read();
    EXPECT_EQ(files.locksHeldAtCopy, std::vector<int>{1});
    EXPECT_EQ(profile.lockDepth, 0);
}

TEST_F(ReadServerRequestTest, KeepsAnExistingCount) {
    files.files[kPath] = kGoodFile;
    profile.values[{"tnstat.ini", "192.168.0.10:26000", "Connects"}] = "5";
    EXPECT_TRUE(Read().valid);
    EXPECT_EQ(Count("192.168.0.10:26000"), "5");
    EXPECT_EQ(profile.writes, 0);
}

// A launch reads first and files later: the read alone copies and counts nothing, and the filing
// then does what ReadServerRequest does; for a file that was not there it does nothing.
TEST_F(ReadServerRequestTest, ReadsAndFilesInTwoSteps) {
    files.files[kPath] = kGoodFile;
    const RequestOutcome read =
        ReadRequestedServer(ParseServerRequest(kPathArguments), files, kLatin1CodePage);
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(Fields(read.entry), Fields({"Deathmatch", "192.168.0.10", "26000"}));
    EXPECT_TRUE(files.copies.empty());
    EXPECT_EQ(profile.reads + profile.writes, 0);

    FileRequestedServer(read, kServerDir, files, profile);
    const std::vector<FakeFiles::CopyCall> copies = {{kPath, "C:\\servers\\big one.tn"}};
    EXPECT_EQ(files.copies, copies);
    EXPECT_EQ(Count("192.168.0.10:26000"), "0");

    const RequestOutcome missing =
        ReadRequestedServer(ParseServerRequest({"c:\\gone.tn"}), files, kLatin1CodePage);
    FileRequestedServer(missing, kServerDir, files, profile);
    EXPECT_EQ(files.copies, copies);
    EXPECT_EQ(profile.writes, 1);
}

TEST_F(ReadServerRequestTest, DoesNothingMoreWithoutAFile) {
    files.files["c:\\other.tn"] = kGoodFile;
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {}, {"/N"}, kPathArguments, {"c:\\my", "afk", "server.tn", "/F2"}}) {
        const RequestOutcome outcome = Read(arguments);
        EXPECT_FALSE(outcome.valid);
        EXPECT_EQ(outcome.warning, "");
        EXPECT_EQ(Fields(outcome.entry), Fields({}));
    }
    EXPECT_EQ(files.bytesHanded, 0u);
    EXPECT_TRUE(files.copies.empty());
    EXPECT_EQ(profile.reads + profile.writes, 0);
    EXPECT_TRUE(Read({"/n", "/f2"}).request.startFlag);
    EXPECT_EQ(Read({"/n", "/f2"}).request.bindKey, 2);
}

TEST_F(ReadServerRequestTest, WarnsAboutTheLastMissingFieldAfterCopyingAndSeeding) {
    struct MissingCase {
        std::string data;
        std::string warning;
        std::string key;
    };
    const std::vector<MissingCase> cases = {
        {"Deathmatch\r\n", "No portnumber found!", ":"},
        {"", "No portnumber found!", ":"},
        {"Deathmatch\n192.168.0.10\n26000\n", "No portnumber found!", ":"},
        {"\r\n192.168.0.10\r\n26000\r\n", "No servername found!", "192.168.0.10:26000"},
        {"Deathmatch\r\n\r\n26000\r\n", "No IP found!", ":26000"},
        {"\r\n\r\n26000\r\n", "No IP found!", ":26000"},
        {"Deathmatch\r\n192.168.0.10\r\n", "No portnumber found!", "192.168.0.10:"},
        {"Deathmatch\r\n192.168.0.10\x1A\r\n26000\r\n", "No portnumber found!", "192.168.0.10:"},
    };
    for (const auto& [data, warning, key] : cases) {
        files.files.clear();
        files.copies.clear();
        profile.values.clear();
        files.files[kPath] = data;
        const RequestOutcome outcome = Read();
        EXPECT_FALSE(outcome.valid) << data;
        EXPECT_EQ(outcome.warning, warning) << data;
        EXPECT_EQ(files.copies.size(), 1u) << data;
        EXPECT_EQ(files.files["C:\\servers\\big one.tn"], data) << data;
        EXPECT_EQ(Count(key), "0") << data;
    }
}

TEST_F(ReadServerRequestTest, AFourthLineChangesNothing) {
    files.files[kPath] = kGoodFile + "fourth\r\nfifth";
    const RequestOutcome outcome = Read();
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(Fields(outcome.entry), Fields({"Deathmatch", "192.168.0.10", "26000"}));
}

TEST_F(ReadServerRequestTest, ReadsTheSameInPiecesOfAnySize) {
    files.files[kPath] = kGoodFile;
    for (std::size_t size : {1, 2, 3, 11, 12, 13}) {
        files.pieceSize = size;
        const RequestOutcome outcome = Read();
        EXPECT_TRUE(outcome.valid) << size;
        EXPECT_EQ(Fields(outcome.entry), Fields({"Deathmatch", "192.168.0.10", "26000"})) << size;
    }
}

TEST_F(ReadServerRequestTest, AFileThatCannotBeOpenedIsStillCopiedAndSeeded) {
    files.files[kPath] = kGoodFile;
    files.failures[kPath] = {0, 5};
    const RequestOutcome outcome = Read();
    EXPECT_FALSE(outcome.valid);
    EXPECT_EQ(outcome.warning, kOpenFailure);
    EXPECT_EQ(Fields(outcome.entry), Fields({}));
    EXPECT_EQ(files.copies.size(), 1u);
    EXPECT_EQ(Count(":"), "0");
}

TEST_F(ReadServerRequestTest, AFailureMidwayKeepsWhatWasRead) {
    struct FailureCase {
        std::string data;
        std::size_t afterBytes;
        ServerEntry entry;
        std::string key;
    };
    const std::vector<FailureCase> cases = {
        {kGoodFile, 14, {"Deathmatch", "19", ""}, "19:"},
        {kGoodFile, 11, {"Deathmatch", "", ""}, ":"},
        // All bytes arrived, and the close failed.
        {"Deathmatch\r\n192.168.0.10\r\n26000",
         std::string::npos,
         {"Deathmatch", "192.168.0.10", "26000"},
         "192.168.0.10:26000"},
    };
    files.pieceSize = 4;
    for (const auto& [data, afterBytes, entry, key] : cases) {
        profile.values.clear();
        files.files[kPath] = data;
        files.failures[kPath] = {afterBytes, 32};
        const RequestOutcome outcome = Read();
        EXPECT_FALSE(outcome.valid) << afterBytes;
        EXPECT_EQ(outcome.warning, kOpenFailure) << afterBytes;
        EXPECT_EQ(Fields(outcome.entry), Fields(entry)) << afterBytes;
        EXPECT_EQ(Count(key), "0") << afterBytes;
    }
}

TEST_F(ReadServerRequestTest, StopsReadingOnceTheThreeLinesAreIn) {
    const std::string tail(10 * 1024 * 1024, 'x');
    files.files[kPath] = kGoodFile + tail;
    // A failure in the tail is never reached.
    files.failures[kPath] = {kGoodFile.size() + tail.size() / 2, 5};
    const RequestOutcome outcome = Read();
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(outcome.warning, "");
    EXPECT_LE(files.bytesHanded, files.pieceSize);
}

TEST_F(ReadServerRequestTest, TakesANameLineUpToTheBound) {
    const std::string name(kMaxServerFileBytes - 30, 'n');
    files.files[kPath] = name + "\r\n192.168.0.10\r\n26000\r\n";
    files.pieceSize = 65536;
    const RequestOutcome outcome = Read();
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(outcome.entry.name, name);
    EXPECT_EQ(outcome.entry.port, "26000");
}

// A file that is no server file at all (a device's name, lines that do not end within the bound)
// gets its box, and is neither copied into the server directory nor counted.
TEST_F(ReadServerRequestTest, AFileThatIsNoServerFileIsNeitherCopiedNorCounted) {
    const struct {
        const char* what;
        std::string data;
        std::optional<std::uint32_t> failure;
        std::string warning;
    } cases[] = {
        {"a device", "", kNotADiskFileCode, kOpenFailure},
        {"a name line of ten megabytes",
         std::string(10 * 1024 * 1024, 'n') + "\r\n192.168.0.10\r\n26000\r\n", std::nullopt,
         "This is too big for a server file (over 64 KB):\rc:\\my servers\\big one.tn"},
    };
    for (const auto& c : cases) {
        files = FakeFiles();
        files.pieceSize = 65536;
        profile = FakeProfile();
        files.files[kPath] = c.data;
        if (c.failure) {
            files.failures[kPath] = {0, *c.failure};
        }
        const RequestOutcome outcome = Read();
        EXPECT_FALSE(outcome.valid) << c.what;
        EXPECT_EQ(outcome.warning, c.warning) << c.what;
        EXPECT_EQ(Fields(outcome.entry), Fields({})) << c.what;
        EXPECT_TRUE(files.copies.empty()) << c.what;
        EXPECT_EQ(profile.reads + profile.writes, 0) << c.what;
        EXPECT_LE(files.bytesHanded, 2 * kMaxServerFileBytes) << c.what;
    }
}

// Bytes that are no UTF-8 are read in the code page, each as the character it stands for there.
TEST_F(ReadServerRequestTest, ReadsBinaryBytesInTheCodePage) {
    const std::string name("\0\xff\x01\x7f", 4);
    files.files[kPath] = name + "\r\n\x80\r\n\x1b\r\n";
    const RequestOutcome outcome = Read();
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(Fields(outcome.entry), Fields({Latin1ToUtf8(name), "\xC2\x80", "\x1b"}));
    EXPECT_EQ(Count("\xC2\x80:\x1b"), "0");
}

TEST_F(ReadServerRequestTest, AFileOpenedFromTheServerDirectoryStaysIntact) {
    const std::string path = kServerDir + "dm.tn";
    files.files[path] = kGoodFile;
    const RequestOutcome outcome = Read({path});
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(outcome.warning, "");
    const std::vector<FakeFiles::CopyCall> copies = {{path, path}};
    EXPECT_EQ(files.copies, copies);
    EXPECT_EQ(files.files[path], kGoodFile);
    EXPECT_EQ(Count("192.168.0.10:26000"), "0");
}

// The short alias of another server's file names it too: that file is never replaced, and the
// copy takes a free name of its own series. A file of exactly the copy's name is updated.
TEST_F(ReadServerRequestTest, ACopyNeverReplacesAFileOfAnotherLongName) {
    const std::string friday = kServerDir + "Friday Deathmatch Server.tn";
    const std::string fridayBytes = "Friday\r\n10.1.1.1\r\n26000\r\n";
    const struct {
        const char* opened;        // its name in c:\in\ (its long name there)
        std::string alreadyFiled;  // a file of that name in the server directory, if any
        std::string copy;          // where the copy lands
    } cases[] = {
        {"FRID~YLM.TN", "", kServerDir + "FRID~YLM (2).TN"},
        {"notes", "", kServerDir + "notes"},
        {"mine.tn", kServerDir + "mine.tn", kServerDir + "mine.tn"},
    };
    for (const auto& c : cases) {
        files = FakeFiles();
        files.files[friday] = fridayBytes;
        files.aliases[FakeFiles::FoldedName(kServerDir + "FRID~YLM.TN")] = friday;
        if (!c.alreadyFiled.empty()) {
            files.files[c.alreadyFiled] = "old";
        }
        const std::string opened = std::string("c:\\in\\") + c.opened;
        files.files[opened] = kGoodFile;
        EXPECT_TRUE(Read({opened}).valid) << c.opened;
        EXPECT_EQ(files.files[friday], fridayBytes) << c.opened;
        EXPECT_EQ(files.files[c.copy], kGoodFile) << c.opened;
        EXPECT_EQ(files.openWriters, 0) << c.opened;
    }
}

TEST_F(ReadServerRequestTest, AnAliasedCopyWithoutAFreeNameIsLeftOut) {
    const std::string friday = kServerDir + "Friday Deathmatch Server.tn";
    files.files[friday] = "Friday\r\n10.1.1.1\r\n26000\r\n";
    files.aliases[FakeFiles::FoldedName(kServerDir + "FRID~YLM.TN")] = friday;
    files.failures[kServerDir + "FRID~YLM (2).TN"] = {0, FakeFiles::kAccessDenied};
    files.files["c:\\in\\FRID~YLM.TN"] = kGoodFile;
    const std::map<std::string, std::string> before = files.files;
    EXPECT_TRUE(Read({"c:\\in\\FRID~YLM.TN"}).valid);
    EXPECT_EQ(files.files, before);
    EXPECT_EQ(Count("192.168.0.10:26000"), "0");
}

TEST_F(ReadServerRequestTest, NamesTheCopyAfterThePartBehindTheLastColon) {
    files.files["c:dm.tn"] = kGoodFile;
    Read({"c:dm.tn"});
    const std::vector<FakeFiles::CopyCall> copies = {{"c:dm.tn", kServerDir + "dm.tn"}};
    EXPECT_EQ(files.copies, copies);
}

TEST_F(ReadServerRequestTest, HandsLongPathsOverWhole) {
    const std::string dir = "C:\\" + std::string(200, 'd') + "\\";
    const std::string name = std::string(100, 'f') + ".tn";
    files.files[dir + name] = kGoodFile;
    const std::string serverDir = "D:\\" + std::string(300, 's') + "\\";
    EXPECT_TRUE(Read({dir + name}, serverDir).valid);
    const std::vector<FakeFiles::CopyCall> copies = {{dir + name, serverDir + name}};
    EXPECT_EQ(files.copies, copies);
}

TEST_F(ReadServerRequestTest, AnEmptyServerDirectorySkipsCopyAndSeeding) {
    files.files[kPath] = "Deathmatch\r\n";
    const RequestOutcome outcome = Read(kPathArguments, "");
    EXPECT_EQ(outcome.warning, "No portnumber found!");
    EXPECT_TRUE(files.copies.empty());
    EXPECT_EQ(profile.reads + profile.writes, 0);
}

TEST_F(ReadServerRequestTest, AKeyWithALineBreakIsNotSeeded) {
    files.files[kPath] = "Deathmatch\r\n192.168.0.10\n[x]\r\n26000\r\n";
    const RequestOutcome outcome = Read();
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(outcome.entry.ip, "192.168.0.10\n[x]");
    EXPECT_EQ(files.copies.size(), 1u);
    EXPECT_EQ(profile.writes, 0);
}

TEST_F(ReadServerRequestTest, ARefusedStatisticsWriteEscapesAfterTheCopy) {
    files.files[kPath] = kGoodFile;
    profile.refuseWrites = true;
    EXPECT_THROW(Read(), WriteError);
    EXPECT_EQ(files.copies.size(), 1u);
}

}  // namespace
}  // namespace tarnel
