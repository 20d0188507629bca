// The Program Manager commands that make the program's Start-menu group with its three icons.
// Every argument goes in double quotes: unquoted, the Program Manager's parser ends an argument at
// the first bracket or comma, so a path like "C:\Program Files (x86)\..." would be cut.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

inline constexpr const char* kProgramManagerService = "progman";
inline constexpr const char* kProgramManagerTopic = "progman";
inline constexpr const char* kProgramGroupName = "Tarnel";

// '[CreateGroup("<group>")]' and CR LF.
std::string CreateGroupCommand(std::string_view group);

// '[AddItem("<command line>","<title>")]' and CR LF. A path holds no double quote (the file
// system refuses one in a name), and the titles are the program's own.
std::string AddItemCommand(std::string_view commandLine, std::string_view title);

// The group's commands in the order they are sent: CreateGroup, then one AddItem for the program,
// its web shortcut beside it and the favourites page in the server directory.
std::vector<std::string> ProgramGroupCommands(const std::string& programPath,
                                              const std::string& serverDir);

}  // namespace tarnel
