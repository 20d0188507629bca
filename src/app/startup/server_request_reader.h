// Reads the request from the command line, loads its server shortcut file, files a copy of it in
// the server directory and seeds its launch count.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/text/ansi_code_page.h"
#include "core/startup/server_file.h"
#include "core/startup/server_request.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace tarnel {

struct RequestOutcome {
    ServerRequest request;
    ServerEntry entry;
    bool found = false;   // the request names a file that exists and reads as a server file
    bool valid = false;   // a file was read and its name, IP and port are all non-empty
    std::string warning;  // for the caller's warning box; empty when there is nothing to say
};

// The server file is read in any of its text forms (see ServerFileTextReader), with codePage for
// the ANSI one; the entry is in UTF-8. `arguments` are those after the program's own name. With an
// empty server directory the copy and the seeding are skipped; they are skipped too, with a
// warning, for a name that leads to a device and for a file too big to be a server file. Only a
// refused statistics write escapes (as WriteError).
RequestOutcome ReadServerRequest(const std::vector<std::string>& arguments,
                                 const std::string& serverDir, Files& files, Profile& profile,
                                 const AnsiCodePage& codePage);

// The same for a request already read, such as the one a server link stands for.
RequestOutcome ReadServerRequest(const ServerRequest& request, const std::string& serverDir,
                                 Files& files, Profile& profile, const AnsiCodePage& codePage);

// ReadServerRequest in its two halves, for a road that files the server later (a launch files it
// once Quake has started, since Quake needs neither the copy nor the count): the file read, and
// its copy filed in the server directory with its launch count seeded. The second does nothing
// for a file that was not found, or with an empty server directory.
RequestOutcome ReadRequestedServer(const ServerRequest& request, Files& files,
                                   const AnsiCodePage& codePage);
void FileRequestedServer(const RequestOutcome& outcome, const std::string& serverDir, Files& files,
                         Profile& profile);

// The server named by a server file read to its end; nothing for a file that cannot be read
// through (held open by another program, a name the file system refuses, a device's name) or that
// is too big to be a server file. Half a file is no entry.
std::optional<ServerEntry> ReadServerEntry(Files& files, const std::string& path,
                                           const AnsiCodePage& codePage);

}  // namespace tarnel
