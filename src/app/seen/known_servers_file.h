// The known servers' file on the disk: read for the pages, and added to by every run that heard
// of a server, copies of the program running together taking turns.
#pragma once
#include <string>
#include <vector>

#include "core/seen/known_servers.h"
#include "core/startup/server_file.h"
#include "platform/files.h"

namespace tarnel {

// The servers the file holds; none when it is missing or cannot be read (a page without them is
// still a page).
std::vector<KnownServer> LoadKnownServers(Files& files, const std::string& path);

// Under the file's lock: reads it, merges `fresh` in and replaces it through a temporary file, so
// that a run ended at any moment leaves the earlier file whole. A file that exists but cannot be
// read is left alone (writing over it would lose what it holds): that, and a refused write, throw
// IoError. Nothing to add writes nothing.
void KeepKnownServers(Files& files, const std::string& path, const std::vector<KnownServer>& fresh);

// Keeps the time of a launch of the file's server; nothing for a file that names no server, or
// without a file to keep it in (an empty path).
void KeepLaunch(Files& files, const std::string& path, const ServerEntry& entry, std::int64_t now);

}  // namespace tarnel
