// Registering server shortcut files with the shell: the registration table written through the
// registry interface.
#pragma once
#include <string>

#include "platform/registry.h"

namespace tarnel {

// Writes the whole registration under the classes root or, when the system refuses any key or
// value there, the whole of it again under the current user's classes, then tells the shell that
// associations changed. Throws RegistryWriteError naming the first value the user's classes
// refused, after which nothing more is written and the shell is not told. Every key is closed on
// every path.
void RegisterFileType(Registry& registry, const std::string& programPath);

}  // namespace tarnel
