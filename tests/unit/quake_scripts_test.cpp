// Tests of Quake's script texts: their bytes, their directory, the key labels read back, and that
// no value can become a console command of its own.
#include "core/quake/quake_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/startup/server_link.h"
#include "latin1.h"

namespace tarnel {
namespace {

const std::string kHeader = "// Written by Tarnel";
// "Tarnel", "KEY" and "SERVER" with bit 7 set on every byte.
const std::string kTarnel = "\xD4\xE1\xF2\xEE\xE5\xEC";
const std::string kKey = "\xCB\xC5\xD9";
const std::string kServer = "\xD3\xC5\xD2\xD6\xC5\xD2";

std::string Crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

std::vector<std::string> LinesOf(std::string_view script) {
    std::vector<std::string> lines;
    for (std::size_t end; (end = script.find("\r\n")) != std::string_view::npos;) {
        lines.emplace_back(script.substr(0, end));
        script.remove_prefix(end + 2);
    }
    EXPECT_EQ(script, "") << "the last line has no CR LF";
    return lines;
}

// The first word of a console command, or empty for a comment or a command of blanks.
std::string CommandWord(std::string_view command) {
    std::size_t start = 0;
    while (start < command.size() && static_cast<unsigned char>(command[start]) <= ' ') {
        ++start;
    }
    command.remove_prefix(start);
    if (command.substr(0, 2) == "//") {
        return std::string();
    }
    if (!command.empty() && command.front() == '"') {
        return std::string(command.substr(1, command.find('"', 1) - 1));
    }
    std::size_t end = 0;
    while (end < command.size() && static_cast<unsigned char>(command[end]) > ' ') {
        ++end;
    }
    return std::string(command.substr(0, end));
}

// The commands Quake's console makes of a script, by their first words. A line feed ends a command
// anywhere; a semicolon ends one outside double quotes, even behind "//".
std::vector<std::string> ConsoleCommands(std::string_view script) {
    std::vector<std::string> words;
    std::string command;
    bool quoted = false;
    const auto finish = [&] {
        const std::string word = CommandWord(command);
        if (!word.empty()) {
            words.push_back(word);
        }
        command.clear();
        quoted = false;
    };
    for (const char c : script) {
        if (c == '"') {
            quoted = !quoted;
        }
        if (c == '\n' || (c == ';' && !quoted)) {
            finish();
        } else {
            command += c;
        }
    }
    finish();
    return words;
}

using Words = std::vector<std::string>;

// Each line of the script gives exactly the command expected of it (none for a comment), and the
// whole script gives them all in order.
void ExpectCommandsPerLine(const std::string& script, const std::vector<Words>& expected) {
    const std::vector<std::string> lines = LinesOf(script);
    ASSERT_EQ(lines.size(), expected.size()) << script;
    Words all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(ConsoleCommands(lines[i]), expected[i]) << "line " << i + 1 << ": " << lines[i];
        all.insert(all.end(), expected[i].begin(), expected[i].end());
    }
    EXPECT_EQ(ConsoleCommands(script), all) << script;
}

TEST(ConsoleCommands, SplitsWhereQuakeDoes) {
    const std::vector<std::pair<std::string, Words>> cases = {
        {"port 26000", {"port"}},
        {"port 1;quit", {"port", "quit"}},
        {"echo \"a;b\"", {"echo"}},
        {"echo \"a\";quit", {"echo", "quit"}},
        {"echo \"a\nquit", {"echo", "quit"}},
        {"//x;quit", {"quit"}},
        {"//a\nquit", {"quit"}},
        {"// just a comment", {}},
        {"  bind \"F1\" \"exec f1.cfg\"", {"bind"}},
    };
    for (const auto& [script, words] : cases) {
        EXPECT_EQ(ConsoleCommands(script), words) << script;
    }
}

TEST(QuakeDirectory, EndsAtTheLastBackslashOrTheDriveColon) {
    struct DirectoryCase {
        std::string commandLine;
        std::string quakeDirectory;
        std::string scriptDirectory;
    };
    const std::vector<DirectoryCase> cases = {
        {"c:\\quake\\q95.bat", "c:\\quake\\", "c:\\quake\\id1\\"},
        {"c:\\quake\\q95.bat -game ctf", "c:\\quake\\", "c:\\quake\\id1\\"},
        {"c:\\q95.bat", "c:\\", "c:\\id1\\"},
        {"c:q95.bat", "c:", "c:id1\\"},
        {"q95.bat", "", "id1\\"},
        {"", "", "id1\\"},
        {"\\\\server\\games\\quake.exe", "\\\\server\\games\\", "\\\\server\\games\\id1\\"},
        // Only a colon right behind a drive letter names a drive.
        {"quake.exe +connect host:26000", "", "id1\\"},
    };
    for (const auto& [commandLine, quakeDirectory, scriptDirectory] : cases) {
        EXPECT_EQ(QuakeDirectory(commandLine), quakeDirectory) << commandLine;
        EXPECT_EQ(ScriptDirectory(commandLine), scriptDirectory) << commandLine;
    }
}

TEST(QuakeCommand, RunsTheLaunchScriptAfterTheWholeCommandLine) {
    EXPECT_EQ(QuakeCommand("c:\\quake\\q95.bat"), "c:\\quake\\q95.bat +exec tnrun.cfg");
    const std::string longLine = "c:\\" + std::string(300, 'q') + ".bat";
    EXPECT_EQ(QuakeCommand(longLine), longLine + " +exec tnrun.cfg");
}

// Quake takes the code page's bytes: a character the code page lacks is '?', never UTF-8 or a BOM.
TEST(QuakeEntry, TurnsEachFieldIntoTheCodePageWithQuestionMarks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Deathmatch", "Deathmatch"},
        {"Caf\xC3\xA9", "Caf\xE9"},
        {"\xD0\xA1\xD0\xB5 \xCE\xA9!", "?? ?!"},
        {"\xF0\x9F\x8E\xAE", "?"},
    };
    for (const auto& [utf8, ansi] : cases) {
        const ServerEntry entry = QuakeEntry({utf8, utf8, "26000"}, kLatin1CodePage);
        EXPECT_EQ(entry.name, ansi) << utf8;
        EXPECT_EQ(entry.ip, ansi) << utf8;
        EXPECT_EQ(entry.port, "26000");
    }
}

TEST(KeyScriptName, NamesOneFilePerKey) {
    EXPECT_EQ(KeyScriptName(1), "f1.cfg");
    EXPECT_EQ(KeyScriptName(5), "f5.cfg");
}

TEST(ScriptValue, LeavesOutWhatCouldEndACommand) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Deathmatch", "Deathmatch"},
        {"  blanks stay  ", "  blanks stay  "},
        {"x\";quit;\"", "xquit"},
        {"1.2.3.4;bind w quit", "1.2.3.4bind w quit"},
        {"a\nquit", "aquit"},
        {"a\r\n\t\x1A\x01\x1F b", "a b"},
        {"\x7F\x80\xE9\xFF", "\x7F\x80\xE9\xFF"},
        {"//it's {ok} 'here' \\ too", "//it's {ok} 'here' \\ too"},
        // Cut to 250 bytes after the clean-up, so what it leaves out does not count.
        {std::string(250, 'a'), std::string(250, 'a')},
        {std::string(251, 'a'), std::string(250, 'a')},
        {std::string(300000, '\xE9'), std::string(250, '\xE9')},
        {std::string(249, 'a') + ";;\"\n" + "bc", std::string(249, 'a') + "b"},
        {std::string(300, ';') + "tail", "tail"},
    };
    for (const auto& [value, safe] : cases) {
        EXPECT_EQ(ScriptValue(value), safe) << value;
    }
}

TEST(KeyScript, PinsTheBytesOfAnOrdinaryServer) {
    const std::string expected =
        "//Deathmatch\r\n"
        "// Written by Tarnel\r\n"
        "echo \"\xD4\xE1\xF2\xEE\xE5\xEC is connecting to Deathmatch (192.168.0.10).\"\r\n"
        "port 26000\r\n"
        "connect 192.168.0.10\r\n";
    EXPECT_EQ(KeyScript({"Deathmatch", "192.168.0.10", "26000"}), expected);
}

struct EntryCase {
    const char* what;
    ServerEntry entry;
    ServerEntry written;  // the values as the scripts carry them
};

const std::vector<EntryCase>& EntryCases() {
    const std::string longName(300, 'n');
    static const std::vector<EntryCase> cases = {
        {"ordinary",
         {"Deathmatch", "192.168.0.10", "26000"},
         {"Deathmatch", "192.168.0.10", "26000"}},
        {"empty fields", {"", "", ""}, {"", "", ""}},
        {"300-character name",
         {longName, "q.example.net", "26001"},
         {longName.substr(0, 250), "q.example.net", "26001"}},
        {"300 KB in every field",
         {std::string(300000, 'n'), std::string(300000, 'i'), std::string(300000, 'p')},
         {std::string(250, 'n'), std::string(250, 'i'), std::string(250, 'p')}},
        {"bytes above 127",
         {"Caf\xE9 \x80\xFF", "h\xF6st", "2\xB2"},
         {"Caf\xE9 \x80\xFF", "h\xF6st", "2\xB2"}},
        {"quotes and semicolons in the name",
         {"x\";quit;\"", "1.2.3.4", "26000"},
         {"xquit", "1.2.3.4", "26000"}},
        {"a command behind the IP",
         {"n", "1.2.3.4;bind w quit", "26000"},
         {"n", "1.2.3.4bind w quit", "26000"}},
        {"a line feed in the name", {"a\nquit", "1.2.3.4", "26000"}, {"aquit", "1.2.3.4", "26000"}},
        {"line ends in every field",
         {"a\r\nquit", "1.2.3.4\r\nquit", "26000\nquit"},
         {"aquit", "1.2.3.4quit", "26000quit"}},
        {"a quoted IP and a semicolon in the port",
         {"n", "\"1.2.3.4\"", "1;disconnect"},
         {"n", "1.2.3.4", "1disconnect"}},
    };
    return cases;
}

TEST(KeyScript, WritesFiveLinesForEveryEntry) {
    for (const auto& [what, entry, written] : EntryCases()) {
        const std::string expected = Crlf({
            "//" + written.name,
            kHeader,
            "echo \"" + kTarnel + " is connecting to " + written.name + " (" + written.ip + ").\"",
            "port " + written.port,
            "connect " + written.ip,
        });
        const std::string script = KeyScript(entry);
        EXPECT_EQ(script, expected) << what;
        ExpectCommandsPerLine(script, {{}, {}, {"echo"}, {"port"}, {"connect"}});
    }
}

const std::vector<std::string> kBindingLines = {
    kHeader,
    "echo \"" + kTarnel + " is binding F1-F6\"",
    "bind \"F1\" \"exec f1.cfg\"",
    "bind \"F2\" \"exec f2.cfg\"",
    "bind \"F3\" \"exec f3.cfg\"",
    "bind \"F4\" \"exec f4.cfg\"",
    "bind \"F5\" \"exec f5.cfg\"",
    "bind \"F6\" \"exec slist.cfg\"",
    "echo \"Press F6 for current serverlist!\"",
};
const std::vector<Words> kBindingCommands = {{},       {"echo"}, {"bind"}, {"bind"}, {"bind"},
                                             {"bind"}, {"bind"}, {"bind"}, {"echo"}};

TEST(LaunchScript, PinsTheBytesOfAConnectingLaunch) {
    const std::string expected =
        "// Written by Tarnel\r\n"
        "echo \"\xD4\xE1\xF2\xEE\xE5\xEC is binding F1-F6\"\r\n"
        "bind \"F1\" \"exec f1.cfg\"\r\n"
        "bind \"F2\" \"exec f2.cfg\"\r\n"
        "bind \"F3\" \"exec f3.cfg\"\r\n"
        "bind \"F4\" \"exec f4.cfg\"\r\n"
        "bind \"F5\" \"exec f5.cfg\"\r\n"
        "bind \"F6\" \"exec slist.cfg\"\r\n"
        "echo \"Press F6 for current serverlist!\"\r\n"
        "echo \"\xD4\xE1\xF2\xEE\xE5\xEC is connecting to:\"\r\n"
        "echo \"Deathmatch (192.168.0.10).\"\r\n"
        "port 26000\r\n"
        "connect 192.168.0.10\r\n";
    EXPECT_EQ(LaunchScript(false, {"Deathmatch", "192.168.0.10", "26000"}), expected);
}

TEST(LaunchScript, ConnectsInThirteenLinesForEveryEntry) {
    for (const auto& [what, entry, written] : EntryCases()) {
        std::vector<std::string> lines = kBindingLines;
        lines.insert(lines.end(), {
                                      "echo \"" + kTarnel + " is connecting to:\"",
                                      "echo \"" + written.name + " (" + written.ip + ").\"",
                                      "port " + written.port,
                                      "connect " + written.ip,
                                  });
        const std::string script = LaunchScript(false, entry);
        EXPECT_EQ(script, Crlf(lines)) << what;
        std::vector<Words> commands = kBindingCommands;
        commands.insert(commands.end(), {{"echo"}, {"echo"}, {"port"}, {"connect"}});
        ExpectCommandsPerLine(script, commands);
    }
}

struct HostileLinkCase {
    std::string name;  // percent-encoded, as a page writes it in a server link
    bool accepted;     // refused links never reach a script
};

// Whatever a page puts into a link's name, decoded it gives the scripts no command of its own.
TEST(LaunchScript, AHostileServerLinkNameAddsNoCommand) {
    std::string semicolons;
    for (int i = 0; i < 200; ++i) {
        semicolons += "%3B";
    }
    const std::vector<HostileLinkCase> cases = {
        {"%22%3Bquit", true},
        {"x%22%3B%20quit%3B%20%22", true},
        {"%22%20%22%3Bbind%20w%20quit%3B%20echo%20%22", true},
        {"%2F%2F%3Bquit", true},
        {"%5C%22%3Bquit", true},
        {"%2Bexec%20autoexec.cfg", true},
        {"%EF%BC%9Bquit%EF%BC%82", true},  // a full-width semicolon and quote
        {semicolons, true},
        {"a%0Aquit", false},
        {"a%0D%0Aquit", false},
        {"a%00quit", false},
        {"a%09%3Bquit", false},
        {"a;quit", false},
        {"a%22;quit", false},
        {"a\"quit", false},
        {"a+exec", false},
        {"a//quit", false},
        {"a%20quit%", false},
    };
    for (const HostileLinkCase& c : cases) {
        const std::optional<ServerLink> link =
            ParseServerLink("tarnel://connect/10.0.0.1:26001/" + c.name, Utf8ToLatin1);
        ASSERT_EQ(link.has_value(), c.accepted) << c.name;
        if (!link) {
            continue;
        }
        const ServerEntry entry = {link->name, link->host, std::to_string(link->port)};
        ExpectCommandsPerLine(KeyScript(entry), {{}, {}, {"echo"}, {"port"}, {"connect"}});
        std::vector<Words> commands = kBindingCommands;
        commands.insert(commands.end(), {{"echo"}, {"echo"}, {"port"}, {"connect"}});
        ExpectCommandsPerLine(LaunchScript(false, entry), commands);
    }
}

TEST(LaunchScript, AStartRequestShowsTheListInTenLinesWhateverTheEntry) {
    std::vector<std::string> lines = kBindingLines;
    lines.push_back("exec slist.cfg");
    for (const auto& [what, entry, written] : EntryCases()) {
        const std::string script = LaunchScript(true, entry);
        EXPECT_EQ(script, Crlf(lines)) << what;
        std::vector<Words> commands = kBindingCommands;
        commands.push_back({"exec"});
        ExpectCommandsPerLine(script, commands);
    }
}

TEST(PlaceholderKeyScript, NamesNoServer) {
    EXPECT_EQ(PlaceholderKeyScript(), "//(none)\r\n// Written by Tarnel\r\n");
    ExpectCommandsPerLine(PlaceholderKeyScript(), {{}, {}});
}

TEST(ServerListScript, HeadAndTailDrawTheBars) {
    const std::string head = ServerListHead();
    EXPECT_EQ(head, Crlf({
                        kHeader,
                        "stopdemo",
                        "echo \"" + kTarnel + " server list:\"",
                        "echo \"" + kKey + "\x9D\x9F" + kServer + "\x9D" + std::string(21, '\x9E') +
                            "\x9F\"",
                    }));
    EXPECT_EQ(LinesOf(head)[3].size(), 41u);
    const std::string tail = ServerListTail();
    EXPECT_EQ(tail, "echo \"\x9D" + std::string(32, '\x9E') + "\x9F\"\r\n");
    EXPECT_EQ(tail.size(), 43u);
    ExpectCommandsPerLine(head + tail, {{}, {"stopdemo"}, {"echo"}, {"echo"}, {"echo"}});
}

TEST(ServerListScript, AKeyLineShowsTheLabelOrNone) {
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {1, "Deathmatch", "echo \"F1 \x8D Deathmatch\"\r\n"},
        {5, "(none)", "echo \"F5 \x8D (none)\"\r\n"},
        {3, "", "echo \"F3 \x8D (none)\"\r\n"},
        {2, "Caf\xE9", "echo \"F2 \x8D Caf\xE9\"\r\n"},
        {4, "x\";quit;\"", "echo \"F4 \x8D xquit\"\r\n"},
        {4, "a\nquit", "echo \"F4 \x8D aquit\"\r\n"},
        // Nothing of it may be shown.
        {2, ";\";\n", "echo \"F2 \x8D (none)\"\r\n"},
    };
    for (const auto& [key, label, line] : cases) {
        EXPECT_EQ(ServerListKeyLine(key, label), line) << label;
        ExpectCommandsPerLine(line, {{"echo"}});
    }
}

std::string LabelOf(std::string_view data, std::size_t pieceSize) {
    KeyLabelReader reader;
    std::size_t pos = 0;
    while (pos < data.size() && reader.Feed(data.substr(pos, pieceSize))) {
        pos += pieceSize;
    }
    return reader.Label();
}

TEST(KeyLabelReader, TakesTheFirstLineFromItsThirdCharacter) {
    const std::string longName(300, 'n');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"//Deathmatch\r\n// Written by Tarnel\r\necho \"x\"\r\n", "Deathmatch"},
        {"//\r\nconnect 1.2.3.4\r\n", ""},
        {"", ""},
        {"\r\n//Deathmatch\r\n", ""},
        {"/", ""},
        {"ab", ""},
        {"abc", "c"},
        {"xyName", "Name"},
        {"//" + longName + "\r\n", longName.substr(0, 255)},
        {"//(none)\r\nconnect 1.2.3.4\r\n", "(none)"},
        // Only a CR, a Ctrl-Z or the end of the file ends the first line.
        {"//a\nb\r\nc", "a\nb"},
        {"//a\rb", "a"},
        {"//a\x1A"
         "b\r\n",
         "a"},
        {"//Caf\xE9\r\n", "Caf\xE9"},
    };
    for (const auto& [data, label] : cases) {
        for (std::size_t size = 1; size <= std::max<std::size_t>(data.size(), 1); ++size) {
            EXPECT_EQ(LabelOf(data, size), label) << data << " in pieces of " << size;
        }
    }
}

TEST(KeyLabelReader, StopsOnceTheLabelIsComplete) {
    const std::vector<std::string> firstLines = {"//short", std::string(10 * 1024 * 1024, 'n')};
    for (const std::string& firstLine : firstLines) {
        const std::string data = firstLine + "\r\n" + std::string(1024, 'x');
        KeyLabelReader reader;
        std::size_t pieces = 0;
        for (std::size_t pos = 0; pos < data.size(); pos += 100) {
            ++pieces;
            if (!reader.Feed(std::string_view(data).substr(pos, 100))) {
                break;
            }
        }
        EXPECT_LE(pieces, 3u) << firstLine.size();
    }
}

}  // namespace
}  // namespace tarnel
