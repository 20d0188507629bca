// Quake's console scripts: where they go, what each one holds byte for byte, and the command that
// starts Quake on them.
#include "core/quake/quake_scripts.h"

namespace tarnel {

namespace {

constexpr const char* kLineEnd = "\r\n";
// Quake ends a command at a semicolon even inside a comment: this line must hold none.
constexpr const char* kHeaderLine = "// Written by Tarnel";
constexpr const char* kProgramName = "Tarnel";
constexpr const char* kServerListKey = "F6";
constexpr const char* kScriptDirectoryName = "id1\\";
constexpr const char* kRunLaunchScript = " +exec tnrun.cfg";
constexpr const char* kComment = "//";
constexpr std::size_t kLabelSkip = 2;  // the "//" that makes a key script's first line a comment

// Quake's console shows byte 128 + c as the glyph of c in its second colour.
constexpr char kHighBit = '\x80';
constexpr char kBarLeft = '\x9D';
constexpr char kBarMiddle = '\x9E';
constexpr char kBarRight = '\x9F';
constexpr char kKeyMarker = '\x8D';
constexpr std::size_t kHeadingBarPieces = 21;
constexpr std::size_t kClosingBarPieces = 32;

std::string HighBit(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(c | kHighBit);
    }
    return result;
}

std::string Line(std::string_view text) {
    std::string line(text);
    line += kLineEnd;
    return line;
}

std::string Echo(std::string_view shown) {
    return Line("echo \"" + std::string(shown) + "\"");
}

std::string Bind(std::string_view key, std::string_view command) {
    return Line("bind \"" + std::string(key) + "\" \"" + std::string(command) + "\"");
}

std::string Connect(const ServerEntry& entry) {
    return Line("port " + ScriptValue(entry.port)) + Line("connect " + ScriptValue(entry.ip));
}

// "<name> (<ip>)."
std::string ServerShown(const ServerEntry& entry) {
    return ScriptValue(entry.name) + " (" + ScriptValue(entry.ip) + ").";
}

std::string KeyName(int key) {
    return "F" + std::to_string(key);
}

}  // namespace

std::string QuakeDirectory(std::string_view commandLine) {
    const std::size_t backslash = commandLine.rfind('\\');
    if (backslash != std::string_view::npos) {
        return std::string(commandLine.substr(0, backslash + 1));
    }
    const bool driveColon = commandLine.size() >= 2 && commandLine[1] == ':';
    return driveColon ? std::string(commandLine.substr(0, 2)) : std::string();
}

std::string ScriptDirectory(std::string_view commandLine) {
    return QuakeDirectory(commandLine) + kScriptDirectoryName;
}

ServerEntry QuakeEntry(const ServerEntry& entry, const AnsiCodePage& codePage) {
    return {AnsiOrQuestionMarks(entry.name, codePage), AnsiOrQuestionMarks(entry.ip, codePage),
            AnsiOrQuestionMarks(entry.port, codePage)};
}

std::string KeyScriptName(int key) {
    return "f" + std::to_string(key) + ".cfg";
}

std::string QuakeCommand(std::string_view commandLine) {
    return std::string(commandLine) + kRunLaunchScript;
}

std::string ScriptValue(std::string_view value) {
    std::string safe;
    safe.reserve(value.size());
    for (const char c : value) {
        if (safe.size() == kScriptValueLimit) {
            break;
        }
        if (c != '"' && c != ';' && static_cast<unsigned char>(c) >= 32) {
            safe += c;
        }
    }
    return safe;
}

std::string KeyScript(const ServerEntry& entry) {
    return Line(kComment + ScriptValue(entry.name)) + Line(kHeaderLine) +
           Echo(HighBit(kProgramName) + " is connecting to " + ServerShown(entry)) + Connect(entry);
}

std::string PlaceholderKeyScript() {
    return Line(std::string(kComment) + kNoKeyLabel) + Line(kHeaderLine);
}

std::string ServerListHead() {
    const std::string headings = HighBit("KEY") + kBarLeft + kBarRight + HighBit("SERVER") +
                                 kBarLeft + std::string(kHeadingBarPieces, kBarMiddle) + kBarRight;
    return Line(kHeaderLine) + Line("stopdemo") + Echo(HighBit(kProgramName) + " server list:") +
           Echo(headings);
}

std::string ServerListKeyLine(int key, std::string_view label) {
    std::string shown = ScriptValue(label);
    if (shown.empty()) {
        shown = kNoKeyLabel;
    }
    return Echo(KeyName(key) + " " + kKeyMarker + " " + shown);
}

std::string ServerListTail() {
    return Echo(kBarLeft + std::string(kClosingBarPieces, kBarMiddle) + kBarRight);
}

std::string LaunchScript(bool startFlag, const ServerEntry& entry) {
    std::string script = Line(kHeaderLine) + Echo(HighBit(kProgramName) + " is binding F1-F6");
    for (int key = 1; key <= kFunctionKeyCount; ++key) {
        script += Bind(KeyName(key), "exec " + KeyScriptName(key));
    }
    script += Bind(kServerListKey, std::string("exec ") + kServerListScriptName);
    script += Echo("Press F6 for current serverlist!");
    if (startFlag) {
        return script + Line(std::string("exec ") + kServerListScriptName);
    }
    return script + Echo(HighBit(kProgramName) + " is connecting to:") + Echo(ServerShown(entry)) +
           Connect(entry);
}

bool KeyLabelReader::Feed(std::string_view piece) {
    // Only the first line matters, and of it no more than the label can show.
    return reader_.Feed(piece) && reader_.LinesEnded() == 0 &&
           reader_.Entry().name.size() < kLabelSkip + kKeyLabelLimit;
}

std::string KeyLabelReader::Label() const {
    const std::string& firstLine = reader_.Entry().name;
    if (firstLine.size() <= kLabelSkip) {
        return std::string();
    }
    return firstLine.substr(kLabelSkip, kKeyLabelLimit);
}

}  // namespace tarnel
