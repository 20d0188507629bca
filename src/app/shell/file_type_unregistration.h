// Removing the shell registration of server shortcut files and server links, where it still names
// this program: what another program has taken over since is left to it.
#pragma once
#include <string>

#include "platform/registry.h"

namespace tarnel {

// Under the current user's classes and under the classes root, for the file type and for the link
// scheme, each a part on its own: a part whose open command still names the program at
// `programPath` loses every value that still holds what the program writes, then every key of it
// left empty; another program's values and keys stay. Everything that can go goes; then the shell
// is told and the first refusal is thrown as RegistryDeleteError. A part that met a refusal keeps
// its open command, so that another try still finds it the program's.
void UnregisterFileType(Registry& registry, const std::string& programPath);

}  // namespace tarnel
