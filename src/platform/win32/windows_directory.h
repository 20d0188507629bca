// The Windows directory, where the profile calls put a bare file name, and where the files kept
// beside the launch statistics go.
#pragma once
#include <string>

namespace tarnel {

// In UTF-8, without a trailing backslash, however long.
std::string WindowsDirectory();

}  // namespace tarnel
