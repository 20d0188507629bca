// Splits the program's command line into arguments the way the program has always seen them.
#include "core/command_line.h"

#include <utility>

namespace tarnel {

namespace {

// The command line reaches the program as a C string, so a NUL byte ends it.
bool IsSeparator(char c) {
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    const std::size_t nul = commandLine.find('\0');
    if (nul != std::string_view::npos) {
        commandLine = commandLine.substr(0, nul);
    }

    std::vector<std::string> arguments;
    std::size_t pos = 0;
    for (;;) {
        while (pos < commandLine.size() && IsSeparator(commandLine[pos])) {
            ++pos;
        }
        std::string argument;
        bool quoted = false;
        while (pos < commandLine.size() && (quoted || !IsSeparator(commandLine[pos]))) {
            if (commandLine[pos] == '"') {
                quoted = !quoted;
            } else {
                argument += commandLine[pos];
            }
            ++pos;
        }
        // The program's name is always taken; after it, an empty argument ends the list, which
        // also covers the end of the line.
        if (argument.empty() && !arguments.empty()) {
            break;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace tarnel
