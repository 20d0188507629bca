#include "app/save_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "fakes.h"

namespace tarnel {
namespace {

const std::string kChosen = "C:\\servers\\Demo.tn";

class SaveServerTest : public ::testing::Test {
protected:
    SaveServerTest() {
        files.log = &fileLog;
        saveDialog.answer = kChosen;
    }

    void Save(const ServerEntry& server, const std::string& requestFile = "") {
        SaveServer(server, requestFile, dialogs, saveDialog, files);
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

TEST_F(SaveServerTest, WritesTheThreeFieldsAsTypedOverTheChosenFile) {
    files.files[kChosen] = "Old name\r\n1.1.1.1\r\n27500\r\nand a longer tail\r\n";
    Save({" Demo ", "quake.example.net", "26000x"});
    EXPECT_EQ(files.files.at(kChosen), " Demo \r\nquake.example.net\r\n26000x\r\n");
    EXPECT_EQ(fileLog, (std::vector<std::string>{"create: " + kChosen, "close: " + kChosen}));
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

TEST_F(SaveServerTest, ARefusedCreationEscapesAsAnIoError) {
    files.failures[kChosen] = {0, FakeFiles::kAccessDenied};
    try {
        Save({"Demo", "10.0.0.1", "26000"});
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Code(), FakeFiles::kAccessDenied);
        EXPECT_STREQ(error.what(), "File access denied");
    }
    EXPECT_EQ(files.files.count(kChosen), 0u);
    EXPECT_EQ(files.openWriters, 0);
}

}  // namespace
}  // namespace tarnel
