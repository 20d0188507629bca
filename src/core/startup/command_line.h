// Splits the program's command line into arguments the way the program has always seen them.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

// Bytes 0x01 to 0x20 separate arguments; double quotes group characters and are removed. An empty
// argument (a lone pair of quotes) ends the list: neither it nor anything after it is returned.
// The first argument is the program's own name.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The same split over the system's UTF-16 command line.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// The arguments of a UTF-16 command line in UTF-8, each converted on its own, so that one that
// cannot be converted spoils no other.
struct ProgramArguments {
    std::vector<std::string> arguments;  // after the program's own name
    // The first argument that holds an unpaired surrogate (0 for the program's own name), which
    // no UTF-8 can carry and no file of that name can be opened by; nothing when all are sound.
    std::optional<std::size_t> unreadable;
    std::string unreadableText;  // that argument with U+FFFD for each unpaired surrogate
};
ProgramArguments ReadProgramArguments(std::u16string_view commandLine);

// The box's text for an argument that cannot be read.
std::string UnreadableArgumentMessage(const ProgramArguments& read);

}  // namespace tarnel
