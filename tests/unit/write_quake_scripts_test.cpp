// Tests of writing Quake's scripts over the fake file system: where they go, the order of the file
// steps, the key labels read back, and what a refused step leaves behind.
#include "app/quake/quake_scripts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/text/errors.h"
#include "fakes.h"

namespace tarnel {
namespace {

const std::string kCommandLine = "c:\\quake\\q95.bat";
const std::string kDir = "c:\\quake\\id1\\";
const std::string kPlaceholder = "//(none)\r\n// Written by Tarnel\r\n";
const ServerEntry kDeathmatch = {"Deathmatch", "192.168.0.10", "26000"};

// The server list script whose key lines show these labels, byte for byte.
std::string ServerList(const std::vector<std::string>& labels) {
    std::string list =
        "// Written by Tarnel\r\n"
        "stopdemo\r\n"
        "echo \"\xD4\xE1\xF2\xEE\xE5\xEC server list:\"\r\n"
        "echo \"\xCB\xC5\xD9\x9D\x9F\xD3\xC5\xD2\xD6\xC5\xD2\x9D" +
        std::string(21, '\x9E') + "\x9F\"\r\n";
    for (std::size_t key = 1; key <= labels.size(); ++key) {
        list += "echo \"F" + std::to_string(key) + " \x8D " + labels[key - 1] + "\"\r\n";
    }
    return list + "echo \"\x9D" + std::string(32, '\x9E') + "\x9F\"\r\n";
}

const std::vector<std::string> kNoLabels(5, "(none)");

class WriteQuakeScriptsTest : public ::testing::Test {
protected:
    WriteQuakeScriptsTest() { files.log = &log; }

    std::string File(const std::string& name) { return files.files[kDir + name]; }

    FakeFiles files;
    std::vector<std::string> log;
};

TEST_F(WriteQuakeScriptsTest, WithoutKeyScriptsEveryKeyGetsAPlaceholder) {
    WriteServerListScript(kCommandLine, files);
    EXPECT_EQ(File("slist.cfg"), ServerList(kNoLabels));
    for (const char* name : {"f1.cfg", "f2.cfg", "f3.cfg", "f4.cfg", "f5.cfg"}) {
        EXPECT_EQ(File(name), kPlaceholder) << name;
    }
    EXPECT_EQ(files.files.size(), 6u);
}

TEST_F(WriteQuakeScriptsTest, TheListStaysOpenWhileTheKeyScriptsAreReadAndMade) {
    files.files[kDir + "f2.cfg"] = "//Deathmatch\r\n";
    WriteServerListScript(kCommandLine, files);
    const std::vector<std::string> expected = {
        "create: c:\\quake\\id1\\slist.cfg", "create: c:\\quake\\id1\\f1.cfg",
        "close: c:\\quake\\id1\\f1.cfg",     "read: c:\\quake\\id1\\f2.cfg",
        "create: c:\\quake\\id1\\f3.cfg",    "close: c:\\quake\\id1\\f3.cfg",
        "create: c:\\quake\\id1\\f4.cfg",    "close: c:\\quake\\id1\\f4.cfg",
        "create: c:\\quake\\id1\\f5.cfg",    "close: c:\\quake\\id1\\f5.cfg",
        "close: c:\\quake\\id1\\slist.cfg",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(WriteQuakeScriptsTest, ABindShowsItsServerOnItsKeyOnly) {
    WriteKeyScript(3, kDeathmatch, kCommandLine, files);
    const std::string keyScript = File("f3.cfg");
    WriteServerListScript(kCommandLine, files);
    EXPECT_EQ(File("slist.cfg"),
              ServerList({"(none)", "(none)", "Deathmatch", "(none)", "(none)"}));
    EXPECT_EQ(keyScript.substr(0, 14), "//Deathmatch\r\n");
    EXPECT_EQ(File("f3.cfg"), keyScript);
    EXPECT_EQ(File("f1.cfg"), kPlaceholder);
}

TEST_F(WriteQuakeScriptsTest, ListsWhatTheFirstLineOfAKeyScriptNames) {
    const std::string longName(300, 'n');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"//\r\nconnect 1.2.3.4\r\n", "(none)"},
        {"", "(none)"},
        {"\r\n//Deathmatch\r\n", "(none)"},
        {"//" + longName + "\r\n", longName.substr(0, 250)},
        {"//(none)\r\nconnect 1.2.3.4\r\n", "(none)"},
        {"//Caf\xE9 \x80\r\n", "Caf\xE9 \x80"},
        {"//Base\nquit\r\n", "Basequit"},
        {"//x\";quit;\"\r\n", "xquit"},
        {"//;\"\r\n", "(none)"},
    };
    for (const auto& [keyScript, label] : cases) {
        files.files.clear();
        files.files[kDir + "f2.cfg"] = keyScript;
        WriteServerListScript(kCommandLine, files);
        EXPECT_EQ(File("slist.cfg"), ServerList({"(none)", label, "(none)", "(none)", "(none)"}))
            << keyScript;
        EXPECT_EQ(File("f2.cfg"), keyScript);
    }
}

TEST_F(WriteQuakeScriptsTest, ScriptsGoToTheIdOneDirectoryOfTheCommandLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"c:\\quake\\q95.bat", "c:\\quake\\id1\\"},
        {"c:q95.bat", "c:id1\\"},
        {"q95.bat", "id1\\"},
    };
    for (const auto& [commandLine, dir] : cases) {
        files.files.clear();
        WriteKeyScript(4, kDeathmatch, commandLine, files);
        WriteServerListScript(commandLine, files);
        WriteLaunchScript(false, kDeathmatch, commandLine, files);
        std::vector<std::string> names;
        for (const auto& [path, bytes] : files.files) {
            names.push_back(path);
        }
        const std::vector<std::string> expected = {
            dir + "f1.cfg", dir + "f2.cfg",    dir + "f3.cfg",   dir + "f4.cfg",
            dir + "f5.cfg", dir + "slist.cfg", dir + "tnrun.cfg"};
        EXPECT_EQ(names, expected) << commandLine;
    }
}

TEST_F(WriteQuakeScriptsTest, TheLaunchScriptEndsByConnectingOrByShowingTheList) {
    WriteLaunchScript(false, kDeathmatch, kCommandLine, files);
    const std::string connecting = File("tnrun.cfg");
    EXPECT_NE(connecting.find("\r\nport 26000\r\nconnect 192.168.0.10\r\n"), std::string::npos);
    WriteLaunchScript(true, kDeathmatch, kCommandLine, files);
    const std::string start = File("tnrun.cfg");
    EXPECT_EQ(start.substr(start.size() - 16), "exec slist.cfg\r\n");
    EXPECT_EQ(start.find("connect"), std::string::npos);
}

TEST_F(WriteQuakeScriptsTest, AMissingIdOneDirectoryFailsBeforeAnyPlaceholder) {
    files.failures[kDir + "slist.cfg"] = {0, 3};
    try {
        WriteServerListScript(kCommandLine, files);
        FAIL() << "the failed creation was swallowed";
    } catch (const IoError& error) {
        EXPECT_EQ(error.Code(), 3u);
    }
    EXPECT_TRUE(files.files.empty());
}

TEST_F(WriteQuakeScriptsTest, ARefusedStepEndsTheListWhereItWas) {
    files.failures[kDir + "f4.cfg"] = {0, 5};
    EXPECT_THROW(WriteServerListScript(kCommandLine, files), IoError);
    const std::string full = ServerList(kNoLabels);
    const std::string throughF3 = full.substr(0, full.find("echo \"F4"));
    EXPECT_EQ(File("slist.cfg"), throughF3);
    EXPECT_EQ(File("f3.cfg"), kPlaceholder);
    EXPECT_EQ(files.files.count(kDir + "f5.cfg"), 0u);
}

TEST_F(WriteQuakeScriptsTest, AKeyScriptThatCannotBeReadEndsTheList) {
    files.files[kDir + "f1.cfg"] = "//Deathmatch\r\n";
    files.failures[kDir + "f1.cfg"] = {0, 5};
    EXPECT_THROW(WriteServerListScript(kCommandLine, files), IoError);
    EXPECT_EQ(files.files.count(kDir + "f2.cfg"), 0u);
}

TEST_F(WriteQuakeScriptsTest, ARefusedKeyOrLaunchScriptReachesTheCaller) {
    files.failures[kDir + "f2.cfg"] = {0, 5};
    files.failures[kDir + "tnrun.cfg"] = {0, 4};
    EXPECT_THROW(WriteKeyScript(2, kDeathmatch, kCommandLine, files), IoError);
    EXPECT_THROW(WriteLaunchScript(true, kDeathmatch, kCommandLine, files), IoError);
}

}  // namespace
}  // namespace tarnel
