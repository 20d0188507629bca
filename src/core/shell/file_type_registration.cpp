// The shell registration of server shortcut files; see file_type_registration.h.
#include "core/shell/file_type_registration.h"

namespace tarnel {

namespace {

const char* const kExtension = ".tn";
const char* const kMimeType = "application/x-tarnel";
const char* const kClassName = "Tarnel.server";
const char* const kLinkScheme = "tarnel";

// Both the program path and the file are quoted: a path with blanks would otherwise let the shell
// run another program ("C:\Program.exe") and split the file's path into several arguments.
std::string Command(const std::string& programPath, const std::string& switches) {
    std::string command = "\"" + programPath + "\" \"%1\"";
    if (!switches.empty()) {
        command += " " + switches;
    }
    return command;
}

std::string VerbKey(const std::string& verb) {
    return std::string(kClassName) + "\\shell\\" + verb;
}

RegistryWrite VerbCommand(const std::string& verb, const std::string& programPath,
                          const std::string& switches) {
    return {VerbKey(verb) + "\\Command", "", Command(programPath, switches)};
}

}  // namespace

std::vector<RegistrationPart> RegistrationParts(const std::string& programPath) {
    RegistrationPart fileType{{
        {kExtension, "", std::string(kClassName)},
        {kExtension, "Content Type", std::string(kMimeType)},
        {std::string("MIME\\Database\\Content Type\\") + kMimeType, "Extension",
         std::string(kExtension)},
        {kClassName, "", std::string("Tarnel server")},
        // 65536 as a little-endian number: the shell's mark that files of the type are safe to
        // open after a download.
        {kClassName, "EditFlags", RegistryBytes{0x00, 0x00, 0x01, 0x00}},
        VerbCommand("Start Quake", programPath, "/N"),
        VerbCommand("Check Server", programPath, "/C"),
        VerbCommand("Edit Server", programPath, "/E"),
        VerbCommand("Bind to F1-key", programPath, "/F1"),
        VerbCommand("Bind to F2-key", programPath, "/F2"),
        VerbCommand("Bind to F3-key", programPath, "/F3"),
        VerbCommand("Bind to F4-key", programPath, "/F4"),
        VerbCommand("Bind to F5-key", programPath, "/F5"),
        {VerbKey("Open"), "", std::string("Play Quake on server!")},
        VerbCommand("Open", programPath, ""),
    }};
    // Server links. The empty "URL Protocol" value is what marks the key as an address scheme;
    // the address goes to the program after "/U", the one argument it reads then.
    RegistrationPart linkScheme{{
        {kLinkScheme, "", std::string("URL:Tarnel server link")},
        {kLinkScheme, "URL Protocol", std::string()},
        {std::string(kLinkScheme) + "\\DefaultIcon", "", programPath + ",0"},
        {std::string(kLinkScheme) + "\\shell\\open\\command", "",
         "\"" + programPath + "\" /U \"%1\""},
    }};
    return {fileType, linkScheme};
}

std::vector<RegistryWrite> FileTypeRegistration(const std::string& programPath) {
    std::vector<RegistryWrite> table;
    for (const RegistrationPart& part : RegistrationParts(programPath)) {
        table.insert(table.end(), part.writes.begin(), part.writes.end());
    }
    return table;
}

const RegistryWrite& RegistrationPart::OpenCommand() const {
    return writes.back();
}

}  // namespace tarnel
