// The status page of one checked server: what it reported, its players and rules, or the sentence
// that says why there is nothing to show; in the favourites page's look.
#pragma once
#include <string>
#include <string_view>

#include "core/servers/query_result.h"
#include "core/startup/server_file.h"

namespace tarnel {

inline constexpr const char* kStatusPageName = "status.html";

struct StatusPageInput {
    const ServerEntry& entry;  // the server file's name, IP (or host) and port
    const QueryResult& result;
    std::string_view date;  // of the check
    std::string_view time;
    std::string_view favourites = {};  // the table of every favourite, when they were asked
    std::string_view top = {};         // the friends playing now and the filter bar
};

// Every line ends in CR LF. Each text from the server or the file is shown through the game text
// mapping where it came from the server, and always HTML-escaped.
std::string StatusPageText(const StatusPageInput& input);

// "#rrggbb" of a player colour number (0..15; others as 0).
const char* PlayerColour(int number);

// Seconds as "m:ss", or "h:mm:ss" from an hour on; a negative time as "0:00".
std::string ConnectedTime(std::int32_t seconds);

}  // namespace tarnel
