#include "app/startup/save_server.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/text/errors.h"
#include "fakes.h"
#include "latin1.h"

namespace tarnel {
namespace {

const std::string kChosen = "C:\\servers\\Demo.tn";
const std::string kTemporary = "C:\\servers\\Demo.t~";
const std::string kOldFile = "Old name\r\n1.1.1.1\r\n27500\r\nand a longer tail\r\n";

class SaveServerTest : public ::testing::Test {
protected:
    SaveServerTest() {
        files.log = &fileLog;
        saveDialog.answer = kChosen;
    }

    void Save(const ServerEntry& server, const std::string& requestFile = "") {
        SaveServer(server, requestFile, dialogs, saveDialog, files, kLatin1CodePage);
    }

    FakeUserDialogs dialogs;
    FakeSaveDialog saveDialog;
    FakeFiles files;
    std::vector<std::string> fileLog;
};

TEST_F(SaveServerTest, AnEmptyFieldIsWarnedAboutAndNothingIsAskedOrWritten) {
    const ServerEntry cases[] = {
        {"", "10.0.0.1", "26000"},
        {"Demo", "", "26000"},
        {"Demo", "10.0.0.1", ""},
        {"", "", ""},
    };
    for (const ServerEntry& server : cases) {
        dialogs.log.clear();
        Save(server);
        EXPECT_EQ(dialogs.log,
                  std::vector<std::string>{"warning: You have not entered all needed information!"})
            << server.name << "|" << server.ip << "|" << server.port;
    }
    EXPECT_TRUE(saveDialog.questions.empty());
    EXPECT_TRUE(fileLog.empty());
}

TEST_F(SaveServerTest, WritesTheThreeFieldsAsTypedBesideTheChosenFileAndRenamesOverIt) {
    files.files[kChosen] = kOldFile;
    Save({" Demo ", "quake.example.net", "26000x"});
    EXPECT_EQ(files.files.at(kChosen), " Demo \r\nquake.example.net\r\n26000x\r\n");
    EXPECT_EQ(fileLog, (std::vector<std::string>{"create: " + kTemporary, "flush: " + kTemporary,
                                                 "close: " + kTemporary}));
    EXPECT_EQ(files.files.count(kTemporary), 0u);
    EXPECT_EQ(files.openWriters, 0);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(SaveServerTest, FieldsHoldingOnlyBlanksAreNotEmpty) {
    Save({" ", "   ", "\t"});
    EXPECT_TRUE(dialogs.log.empty());
    EXPECT_EQ(files.files.at(kChosen), " \r\n   \r\n\t\r\n");
}

TEST_F(SaveServerTest, CancellingTheDialogWritesNothing) {
    saveDialog.answer.reset();
    Save({"Demo", "10.0.0.1", "26000"}, "C:\\in\\dm.tn");
    EXPECT_EQ(saveDialog.questions.size(), 1u);
    EXPECT_TRUE(fileLog.empty());
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(SaveServerTest, TheDialogProposesTheRequestFileElseTheServerName) {
    const struct {
        std::string requestFile;
        std::string name;
        std::string proposed;
    } cases[] = {
        {"", "Demo", "Demo"},
        {"", "my.server", "my.server"},
        {"C:\\my servers\\dm.tn", "Demo", "C:\\my servers\\dm.tn"},
        {"new.tn", "Other", "new.tn"},
    };
    for (const auto& c : cases) {
        Save({c.name, "10.0.0.1", "26000"}, c.requestFile);
        const SaveQuestion& asked = saveDialog.questions.back();
        EXPECT_EQ(asked.proposedName, c.proposed) << c.requestFile;
        EXPECT_EQ(asked.title, "Save server-shortcut as..");
        EXPECT_EQ(asked.filterDescription, "Tarnel savings");
        EXPECT_EQ(asked.filterPattern, "*.tn");
        EXPECT_EQ(asked.defaultExtension, "tn");
    }
    EXPECT_EQ(saveDialog.questions.size(), std::size(cases));
}

// The temporary name is as long as the chosen one, so that a path near the system's limit still
// fits, and differs from it.
TEST_F(SaveServerTest, TheTemporaryFileLiesBesideTheChosenOneUnderANameAsLong) {
    const struct {
        std::string chosen;
        std::string temporary;
    } cases[] = {
        {"C:\\servers\\Demo.tn", "C:\\servers\\Demo.t~"},
        {"C:\\servers\\a", "C:\\servers\\~"},
        {"C:\\servers\\backup.tn~", "C:\\servers\\backup.tn_"},
        {"\\\\host\\share\\" + std::string(240, 'n') + ".tn",
         "\\\\host\\share\\" + std::string(240, 'n') + ".t~"},
    };
    for (const auto& c : cases) {
        fileLog.clear();
        saveDialog.answer = c.chosen;
        Save({"Demo", "10.0.0.1", "26000"});
        EXPECT_EQ(fileLog.front(), "create: " + c.temporary) << c.chosen;
        EXPECT_EQ(files.files.at(c.chosen), "Demo\r\n10.0.0.1\r\n26000\r\n") << c.chosen;
        EXPECT_EQ(files.files.count(c.temporary), 0u) << c.chosen;
    }
}

// Whatever step fails, the error escapes as it came, the user's old file stays whole and no
// temporary file is left behind.
TEST_F(SaveServerTest, ASaveThatFailsLeavesTheOldFileWhole) {
    constexpr std::uint32_t kDiskFull = 112;
    const struct {
        const char* what;
        std::optional<FakeFiles::Failure> creation;
        std::optional<FakeFiles::Failure> write;
        bool refuseRename;
        std::uint32_t code;
        const char* text;
    } cases[] = {
        {"creation refused", FakeFiles::Failure{0, FakeFiles::kAccessDenied}, std::nullopt, false,
         FakeFiles::kAccessDenied, "File access denied"},
        {"disk full half way", std::nullopt, FakeFiles::Failure{10, kDiskFull}, false, kDiskFull,
         "I/O error 112"},
        {"rename refused", std::nullopt, std::nullopt, true, FakeFiles::kAccessDenied,
         "File access denied"},
    };
    for (const auto& c : cases) {
        FakeFiles failing;
        failing.files[kChosen] = kOldFile;
        if (c.creation) {
            failing.failures[kTemporary] = *c.creation;
        }
        if (c.write) {
            failing.writeFailures[kTemporary] = *c.write;
        }
        failing.refuseRenames = c.refuseRename;
        try {
            SaveServer({"Demo", "10.0.0.1", "26000"}, "", dialogs, saveDialog, failing,
                       kLatin1CodePage);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const IoError& error) {
            EXPECT_EQ(error.Code(), c.code) << c.what;
            EXPECT_STREQ(error.what(), c.text) << c.what;
        }
        EXPECT_EQ(failing.files.at(kChosen), kOldFile) << c.what;
        EXPECT_EQ(failing.files.count(kTemporary), 0u) << c.what;
        EXPECT_EQ(failing.openWriters, 0) << c.what;
    }
}

}  // namespace
}  // namespace tarnel
