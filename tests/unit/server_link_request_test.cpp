#include "app/startup/server_link_request.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/text/errors.h"
#include "fakes.h"
#include "latin1.h"

namespace tarnel {
namespace {

const std::string kServerDir = "C:\\servers\\";
// Another server's file, which no link to a different server may touch.
const std::string kOtherBytes = "Eclair Friday\r\n10.1.1.1\r\n26000\r\n";

ServerLink Link(const std::string& host, std::uint16_t port, const std::string& name) {
    ServerLink link;
    link.host = host;
    link.port = port;
    link.name = name;
    return link;
}

class ServerLinkRequestTest : public ::testing::Test {
protected:
    std::string Request(const ServerLink& link) {
        return ServerLinkRequest(link, kServerDir, files, kLatin1CodePage).filePath;
    }

    FakeFiles files;
};

// The fake system takes a name for an existing one as Windows does: in any letter case, accented
// ones too, or as a short alias. The link's file then takes the next number.
TEST_F(ServerLinkRequestTest, ANameTheSystemAlreadyHasIsNumberedAndTheOtherFileKept) {
    const std::string friday = kServerDir + "Friday Deathmatch Server.tn";
    const struct {
        const char* name;
        std::string existing;  // another server's file
        std::string linkName;
        std::string expected;  // the new file
    } cases[] = {
        {"accented letter in another case",
         kServerDir + "\xC3\x89"
                      "clair.tn",
         "\xC3\xA9"
         "clair",
         kServerDir + "\xC3\xA9"
                      "clair (2).tn"},
        {"short alias", friday, "FRID~YLM", kServerDir + "FRID~YLM (2).tn"},
        {"plain letter case", kServerDir + "frag hall.tn", "Frag Hall",
         kServerDir + "Frag Hall (2).tn"},
    };
    for (const auto& c : cases) {
        files = FakeFiles();
        files.files[c.existing] = kOtherBytes;
        files.aliases[FakeFiles::FoldedName(kServerDir + "FRID~YLM.TN")] = friday;
        EXPECT_EQ(Request(Link("127.0.0.1", 9, c.linkName)), c.expected) << c.name;
        EXPECT_EQ(files.files[c.existing], kOtherBytes) << c.name;
        // Written in the code page, as every name here fits it.
        EXPECT_EQ(files.files[c.expected], Utf8ToLatin1(c.linkName) + "\r\n127.0.0.1\r\n9\r\n")
            << c.name;
    }
}

TEST_F(ServerLinkRequestTest, TakesTheFirstNumberTheSystemDoesNotRefuse) {
    files.files[kServerDir + "x.tn"] = kOtherBytes;
    files.directories.insert(kServerDir + "X (2).TN");
    files.files[kServerDir + "x (3).tn"] = kOtherBytes;
    EXPECT_EQ(Request(Link("127.0.0.1", 9, "x")), kServerDir + "x (4).tn");
}

// Followed one after the other (the lock keeps them apart when they come together).
TEST_F(ServerLinkRequestTest, OneNameForTwoServersMakesTwoFilesAndOneServerOne) {
    EXPECT_EQ(Request(Link("127.0.0.1", 9, "Same")), kServerDir + "Same.tn");
    EXPECT_EQ(Request(Link("127.0.0.1", 10, "Same")), kServerDir + "Same (2).tn");
    EXPECT_EQ(Request(Link("127.0.0.1", 10, "Same")), kServerDir + "Same (2).tn");
    EXPECT_EQ(files.files.size(), 2u);
}

TEST_F(ServerLinkRequestTest, ANameOfADeviceIsRefusedAndNothingWritten) {
    files.devices.insert(kServerDir + "CLOCK$.tn");
    try {
        Request(Link("127.0.0.1", 9, "CLOCK$"));
        FAIL() << "no error";
    } catch (const ServerFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The server file could not be created: C:\\servers\\CLOCK$.tn\r\n"
                  "The name belongs to a device, not to a file");
    }
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(files.removed.empty());
}

TEST_F(ServerLinkRequestTest, AFileThatCannotBeWrittenWhollyIsRemovedAgain) {
    const std::string path = kServerDir + "Mine.tn";
    files.writeFailures[path] = {5, kDiskFullCode};
    EXPECT_THROW(Request(Link("127.0.0.1", 9, "Mine")), ServerFileError);
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(files.removed, std::vector<std::string>{path});
    EXPECT_EQ(files.openWriters, 0);
}

TEST_F(ServerLinkRequestTest, ANameTheSystemRefusesOtherwiseStopsTheSeries) {
    files.failures[kServerDir + "Mine.tn"] = {0, FakeFiles::kAccessDenied};
    EXPECT_THROW(Request(Link("127.0.0.1", 9, "Mine")), ServerFileError);
    EXPECT_TRUE(files.files.empty());
}

TEST_F(ServerLinkRequestTest, EveryNumberTakenIsAnErrorAndNothingChanges) {
    for (int number = 1; number <= kMaxFileNumber; ++number) {
        files.files[kServerDir + NumberedFileName("Full", ".tn", number)] = kOtherBytes;
    }
    const std::map<std::string, std::string> before = files.files;
    EXPECT_THROW(Request(Link("127.0.0.1", 9, "Full")), ServerFileError);
    EXPECT_EQ(files.files, before);
}

}  // namespace
}  // namespace tarnel
