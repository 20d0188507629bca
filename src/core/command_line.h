// Splits the program's command line into arguments the way the program has always seen them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

// Bytes 0x01 to 0x20 separate arguments; double quotes group characters and are removed. An empty
// argument (a lone pair of quotes) ends the list: neither it nor anything after it is returned.
// The first argument is the program's own name.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace tarnel
