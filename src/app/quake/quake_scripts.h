// Writing Quake's console scripts into its "id1" directory, worked out afresh from the Quake
// command line at every call. A refused file step throws IoError and ends the operation there.
#pragma once
#include <memory>
#include <string>

#include "core/startup/server_file.h"
#include "platform/files.h"

namespace tarnel {

// Held while a copy of the program writes the scripts: copies started together share them, and
// each writes its set whole, in turn.
std::unique_ptr<CopyLock> LockScripts(const std::string& quakeCommandLine, Files& files);

// Replaces the script of function key `key` (1 to 5) with one that connects to the server.
void WriteKeyScript(int key, const ServerEntry& entry, const std::string& quakeCommandLine,
                    Files& files);

// Rewrites the server list from the first lines of the key scripts; a key without a script gets a
// placeholder. The list is created first, so a missing "id1" directory leaves every file alone.
void WriteServerListScript(const std::string& quakeCommandLine, Files& files);

// Replaces the launch script: it binds the keys, then shows the list (`startFlag`) or connects.
void WriteLaunchScript(bool startFlag, const ServerEntry& entry,
                       const std::string& quakeCommandLine, Files& files);

}  // namespace tarnel
