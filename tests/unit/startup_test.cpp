#include "app/startup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fakes.h"

namespace tarnel {
namespace {

// The main window's fields, with the texts its layout gives them.
class FakeFields : public EditorFields {
public:
    std::string Text(EditorField field) const override { return texts.at(field); }
    void SetText(EditorField field, const std::string& text) override { texts[field] = text; }

    std::map<EditorField, std::string> texts = {
        {EditorField::CommandLine, ""},       {EditorField::ServerDirectory, ""},
        {EditorField::Heading, "New server"}, {EditorField::ServerName, ""},
        {EditorField::ServerIp, ""},          {EditorField::ServerPort, "26000"}};
};

// Keeps a log of what the roads did with the windows, in order.
class FakeWindows : public StartupWindows {
public:
    void ShowStatusWindow() override { log.push_back("status window"); }
    void ShowStatus(const std::string& text) override { log.push_back("status: " + text); }
    void Pause(unsigned milliseconds) override {
        log.push_back("pause " + std::to_string(milliseconds));
    }
    void RequestEnd() override { log.push_back("end"); }

    std::vector<std::string> log;
};

class FakeBrowser : public Browser {
public:
    void Navigate(const std::string& address) override { addresses.push_back(address); }
    std::vector<std::string> addresses;
};

const std::string kServerDir = "C:\\servers\\";
const std::string kFile = "c:\\in\\my.server.tn";
const std::string kStatusAddress =
    "http://status.tarnel.net/server.php?server=10.0.0.1&port=26001&refresh=18";
const std::vector<std::string> kOneShotWindows = {"status window", "pause 5000",
                                                  "status: Closing tarnel..", "end"};

class StartupTest : public ::testing::Test {
protected:
    StartupTest() { SetSettings("c:\\quake\\q95.bat", kServerDir); }

    void SetSettings(const std::string& commandLine, const std::string& serverDir) {
        profile.values[{"tarnel.ini", "Settings", "Command Line"}] = commandLine;
        profile.values[{"tarnel.ini", "Settings", "Tn-dir"}] = serverDir;
    }

    void Run(const std::vector<std::string>& arguments) {
        Startup startup({profile, files, browser, dialogs, windows}, fields);
        startup.Run(arguments);
        request = startup.Request();
    }

    std::string Field(EditorField field) const { return fields.Text(field); }

    FakeProfile profile;
    FakeFiles files;
    FakeBrowser browser;
    FakeUserDialogs dialogs;
    FakeWindows windows;
    FakeFields fields;
    ServerRequest request;
};

TEST_F(StartupTest, FirstRunAsksForBothSettingsAndOpensTheWindowForANewServer) {
    profile.values.clear();
    Run({});
    const std::vector<std::string> prompts = {
        "prompt: Exe-file does not exists!", "prompt: Please enter your default server-directory."};
    EXPECT_EQ(dialogs.log, prompts);
    EXPECT_EQ(Field(EditorField::CommandLine), "c:\\quake\\q95.bat");
    EXPECT_EQ(Field(EditorField::ServerDirectory), "c:\\program\\tarnel\\servers\\");
    EXPECT_EQ(Field(EditorField::Heading), "New server ()");
    EXPECT_EQ(Field(EditorField::ServerName), "");
    EXPECT_EQ(Field(EditorField::ServerPort), "26000");
    EXPECT_TRUE(windows.log.empty());
    // Only closing the window saves the settings.
    EXPECT_EQ(profile.writes, 0);
}

TEST_F(StartupTest, AsksOnlyForTheMissingSettingAndAgainForAnEmptyServerDirectory) {
    SetSettings("c:\\q\\quake.exe", "");
    dialogs.answers = {"", "d:\\mine"};
    Run({});
    const std::vector<std::string> prompts = {
        "prompt: Please enter your default server-directory.",
        "prompt: Please enter your default server-directory."};
    EXPECT_EQ(dialogs.log, prompts);
    EXPECT_EQ(Field(EditorField::CommandLine), "c:\\q\\quake.exe");
    EXPECT_EQ(Field(EditorField::ServerDirectory), "d:\\mine\\");
}

TEST_F(StartupTest, TheServerDirectoryHasItsBackslashBeforeTheFileIsFiledThere) {
    SetSettings("c:\\quake\\q95.bat", "C:\\servers");
    files.files[kFile] = "Deathmatch\r\n10.0.0.1\r\n26001\r\n";
    Run({kFile, "/E"});
    ASSERT_EQ(files.copies.size(), 1u);
    EXPECT_EQ(files.copies[0].to, "C:\\servers\\my.server.tn");
}

struct RoadCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* file;  // the content of kFile, or nullptr for no file
    std::vector<std::string> windows;
    std::vector<std::string> dialogs;
    std::vector<std::string> addresses;
    const char* heading;  // nullptr when the road leaves the window as it was
};

const char kGood[] = "Deathmatch\r\n10.0.0.1\r\n26001\r\n";

const RoadCase kRoads[] = {
    {"LaunchRoad", {kFile}, kGood, kOneShotWindows, {}, {}, nullptr},
    {"CheckOpensTheStatusPage",
     {kFile, "/C"},
     kGood,
     kOneShotWindows,
     {},
     {kStatusAddress},
     nullptr},
    {"StartWithoutAFile", {"/N"}, nullptr, kOneShotWindows, {}, {}, nullptr},
    {"StartWinsOverEdit", {kFile, "/E", "/N"}, kGood, kOneShotWindows, {}, {}, nullptr},
    {"CheckWithStartStarts", {kFile, "/C", "/N"}, kGood, kOneShotWindows, {}, {}, nullptr},
    {"EditRoad", {kFile, "/E"}, kGood, {}, {}, {}, "Edit server (my.server.tn)"},
    {"EditWithCheckStillEdits",
     {kFile, "/E", "/C"},
     kGood,
     {},
     {},
     {},
     "Edit server (my.server.tn)"},
    {"IncompleteFileOpensTheEditor",
     {kFile},
     "\r\n10.0.0.1\r\n26001\r\n",
     {},
     {"warning: No servername found!"},
     {},
     "Edit server (my.server.tn)"},
    {"MissingFileOpensANewServer", {kFile}, nullptr, {}, {}, {}, "New server (my.server.tn)"},
};

class StartupRoadTest : public StartupTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(StartupRoadTest, TakesTheRoadOfItsRequest) {
    const RoadCase& road = GetParam();
    if (road.file) {
        files.files[kFile] = road.file;
    }
    Run(road.arguments);
    EXPECT_EQ(windows.log, road.windows);
    EXPECT_EQ(dialogs.log, road.dialogs);
    EXPECT_EQ(browser.addresses, road.addresses);
    EXPECT_EQ(Field(EditorField::Heading), road.heading ? road.heading : "New server");
}

INSTANTIATE_TEST_SUITE_P(Roads, StartupRoadTest, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, AnEditedServerFillsTheFieldsAndKeepsThePresetsOfEmptyOnes) {
    files.files[kFile] = "\r\n10.0.0.1\r\n";
    Run({kFile, "/E"});
    EXPECT_EQ(dialogs.log, std::vector<std::string>{"warning: No portnumber found!"});
    EXPECT_EQ(Field(EditorField::ServerName), "my");
    EXPECT_EQ(Field(EditorField::ServerIp), "10.0.0.1");
    EXPECT_EQ(Field(EditorField::ServerPort), "26000");
    EXPECT_EQ(request.FilePath, kFile);
}

TEST_F(StartupTest, AFailedStepStopsStartUpBeforeAnyRoad) {
    files.files[kFile] = kGood;
    profile.refuseWrites = true;
    EXPECT_THROW(Run({kFile}), WriteError);
    EXPECT_TRUE(windows.log.empty());
    EXPECT_EQ(Field(EditorField::Heading), "New server");
}

}  // namespace
}  // namespace tarnel
