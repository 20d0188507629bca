// Quake's console scripts: where they go, what each one holds byte for byte, and the command that
// starts Quake on them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/ansi_code_page.h"
#include "core/startup/server_file.h"

namespace tarnel {

inline constexpr int kFunctionKeyCount = 5;  // F1..F5 each run a key script
inline constexpr std::size_t kKeyLabelLimit = 255;
// The most bytes of one value a script carries, so that every line stays far inside the engines'
// command buffers (a line too long for one makes it drop the whole script).
inline constexpr std::size_t kScriptValueLimit = 250;
inline constexpr const char* kNoKeyLabel = "(none)";
inline constexpr const char* kServerListScriptName = "slist.cfg";
inline constexpr const char* kLaunchScriptName = "tnrun.cfg";

// The command line up to and including its last backslash, or else its drive colon ("c:"); empty
// when it has neither.
std::string QuakeDirectory(std::string_view commandLine);

// Quake's "id1" directory under the Quake directory; "id1\" alone is relative to the current one.
std::string ScriptDirectory(std::string_view commandLine);

// The entry as the scripts carry it: each field in the ANSI code page, with '?' for each character
// the code page lacks. Quake shows every byte above 127 as a glyph of its own font, so UTF-8 would
// come out as a row of them.
ServerEntry QuakeEntry(const ServerEntry& entry, const AnsiCodePage& codePage);

// "f1.cfg" .. "f5.cfg" for keys 1 to 5.
std::string KeyScriptName(int key);

// The command line with the request to run the launch script behind it.
std::string QuakeCommand(std::string_view commandLine);

// A value as it may stand in a script: without double quotes, semicolons and bytes below 32, so
// that it can never end its line or command and start one of its own, and then cut to its first
// kScriptValueLimit bytes. Quake reads its scripts byte by byte and shows each byte as one glyph
// of its own font, so every byte is a character there.
std::string ScriptValue(std::string_view value);

// Five lines: the server's name as a comment, the header, a message, "port" and "connect".
std::string KeyScript(const ServerEntry& entry);

// The key script of a key that nothing is bound to.
std::string PlaceholderKeyScript();

// The server list script is written in three parts, since its key lines come from the key scripts
// read while it is open: the four lines above the keys, one line per key, and the closing bar.
std::string ServerListHead();
// An empty label, or one that holds nothing a script may show, is listed as "(none)".
std::string ServerListKeyLine(int key, std::string_view label);
std::string ServerListTail();

// Binds F1..F6, then shows the server list (a start request) or connects to the server.
std::string LaunchScript(bool startFlag, const ServerEntry& entry);

// The label of a key script: its first line from the third character on, at most 255 characters.
class KeyLabelReader {
public:
    // Takes the next piece of the file; returns false once the label is complete.
    bool Feed(std::string_view piece);
    std::string Label() const;

private:
    ServerFileReader reader_;
};

}  // namespace tarnel
