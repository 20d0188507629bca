#include "app/shell/program_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"

namespace tarnel {
namespace {

const std::string kProgram = "C:\\Program Files\\Tarnel, v2\\tarnel.exe";
const std::string kServerDir = "D:\\my servers\\";
const std::string kLinkError = "information: Error when establishing DDE-link with progman!";

// The conversation's log of one use of Add that finds it closed.
const std::vector<std::string> kOneUse = {
    "open progman progman",
    "execute [CreateGroup(\"Tarnel\")]\r\n",
    "execute [AddItem(\"C:\\Program Files\\Tarnel, v2\\tarnel.exe\",\"Tarnel v2.0\")]\r\n",
    "execute [AddItem(\"C:\\Program Files\\Tarnel, v2\\Tarnel.url\",\"Tarnel web\")]\r\n",
    "execute [AddItem(\"D:\\my servers\\favourites.html\",\"Tarnel favourites\")]\r\n",
    "close",
};

class AddProgramGroupTest : public ::testing::Test {
protected:
    void Add() { AddProgramGroup(conversation, dialogs, kProgram, kServerDir); }

    FakeDdeConversation conversation;
    FakeUserDialogs dialogs;
};

TEST_F(AddProgramGroupTest, OpensSendsTheFourCommandsAndCloses) {
    Add();
    EXPECT_EQ(conversation.log, kOneUse);
    EXPECT_FALSE(conversation.IsOpen());
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(AddProgramGroupTest, UsesTheConversationOpenedWithTheWindow) {
    EXPECT_TRUE(OpenProgramManagerConversation(conversation));
    Add();
    EXPECT_EQ(conversation.log, kOneUse);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(AddProgramGroupTest, OpensAgainOnASecondUse) {
    Add();
    Add();
    std::vector<std::string> twice = kOneUse;
    twice.insert(twice.end(), kOneUse.begin(), kOneUse.end());
    EXPECT_EQ(conversation.log, twice);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(AddProgramGroupTest, WithNoServerTellsOfEachCommandAndGoesOn) {
    conversation.serverAnswers = false;
    Add();
    EXPECT_EQ(conversation.log, kOneUse);
    EXPECT_EQ(dialogs.log, std::vector<std::string>(4, kLinkError));
}

TEST_F(AddProgramGroupTest, TellsOnlyOfTheCommandsThatFailed) {
    conversation.failingTransactions = {1, 3};
    Add();
    EXPECT_EQ(conversation.log, kOneUse);
    EXPECT_EQ(dialogs.log, std::vector<std::string>(2, kLinkError));
}

}  // namespace
}  // namespace tarnel
