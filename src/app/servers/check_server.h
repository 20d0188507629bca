// The check road: asks a server for its status, shows the summary in the status line, writes the
// status page beside the favourites page and opens it in the browser.
#pragma once
#include <string>
#include <vector>

#include "core/servers/line_rate.h"

#include "core/text/ansi_code_page.h"
#include "core/startup/server_file.h"
#include "core/startup/server_link.h"
#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/query_network.h"
#include "platform/query_port.h"
#include "platform/status_display.h"

namespace tarnel {

struct CheckServices {
    QueryNetwork& network;
    Files& files;
    Browser& browser;
    StatusDisplay& status;
    Clock& clock;
    // With these, every other server file of the server directory is asked too.
    ServerPorts* ports = nullptr;
    const AnsiCodePage* codePage = nullptr;  // for the favourites' files; needed with the ports
};

struct CheckPlaces {
    std::string serverDir;   // ends in a backslash; the page is written there
    std::string programDir;  // ends in a backslash; the page's picture is there
    // The known servers' file: read for when silent servers last answered, and given every
    // answer. None when empty.
    std::string knownServersFile = {};
    std::vector<std::string> friends = {};  // looked for among the players
    // The rate the answers come down the user's line at, in bytes a second.
    std::size_t lineBytesPerSecond = kDefaultLineBytesPerSecond;
};

// Checks the server of the entry within `budgetMs` and returns what is left of that time once the
// page is written and opened. With the ports, every server file of the server directory is asked
// for its summary at the same time, the progress shown under the checked server's line, and the
// page lists them all. A port that is no number from 1 to 65535 sends nothing. The page is
// written through a temporary file and replaces the earlier one only when complete; a page that
// cannot be written throws IoError after the status line has shown the summary.
unsigned CheckServer(const ServerEntry& entry, const CheckPlaces& places, CheckServices services,
                     unsigned budgetMs);

}  // namespace tarnel
