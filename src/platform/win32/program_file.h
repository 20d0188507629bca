// The running program's own file, as the system reports it.
#pragma once
#include <string>

namespace tarnel {

// The program's full path, however long.
std::string ProgramPath();

}  // namespace tarnel
