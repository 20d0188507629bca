// The Program Manager commands of the program's Start-menu group; see program_group.h.
#include "core/shell/program_group.h"

#include "core/text/text.h"

namespace tarnel {

namespace {

std::string Quoted(std::string_view argument) {
    return "\"" + std::string(argument) + "\"";
}

}  // namespace

std::string CreateGroupCommand(std::string_view group) {
    return "[CreateGroup(" + Quoted(group) + ")]\r\n";
}

std::string AddItemCommand(std::string_view commandLine, std::string_view title) {
    return "[AddItem(" + Quoted(commandLine) + "," + Quoted(title) + ")]\r\n";
}

std::vector<std::string> ProgramGroupCommands(const std::string& programPath,
                                              const std::string& serverDir) {
    return {
        CreateGroupCommand(kProgramGroupName),
        AddItemCommand(programPath, "Tarnel v2.0"),
        AddItemCommand(DirectoryOf(programPath) + "Tarnel.url", "Tarnel web"),
        AddItemCommand(serverDir + "favourites.html", "Tarnel favourites"),
    };
}

}  // namespace tarnel
