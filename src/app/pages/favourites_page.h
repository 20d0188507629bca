// Writes "favourites.html" into the server directory: every server shortcut file there, with its
// links and its launch count, seeding the counts of servers listed for the first time.
#pragma once
#include <string>

#include "core/text/ansi_code_page.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/statistics_file.h"

namespace tarnel {

// `serverDir` and `programDir` end in a backslash. The page is written to a temporary file in the
// server directory and takes the page's name only when complete: on an error the earlier page
// stays, the temporary file goes, and the error (IoError, or WriteError from the statistics
// file) reaches the caller. Server files are read with codePage for their ANSI form. A directory
// named like a server file is no server and is skipped. With the known servers' file, the rows
// are followed by what earlier runs heard of the servers, and the friends last seen there.
void WriteFavouritesPage(const std::string& serverDir, const std::string& programDir, Files& files,
                         Profile& profile, StatisticsFile& statistics, Clock& clock,
                         const AnsiCodePage& codePage, const std::string& knownServersFile = {});

}  // namespace tarnel
