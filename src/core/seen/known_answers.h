// What the roads learn of servers, as the known servers' file keeps it: each answer of a check, a
// sweep of the favourites or a find, and each launch.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pages/favourites_table.h"
#include "core/pages/friends_playing.h"
#include "core/pages/servers_page.h"
#include "core/seen/known_servers.h"
#include "core/servers/query_result.h"
#include "core/startup/server_file.h"

namespace tarnel {

// "host:port" of a server file, as a link writes it (IP parts without leading zeros, a host name
// in small letters, port read past its leading zeros); nothing when the file names no server.
std::optional<std::string> KnownServerKey(std::string_view ip, std::string_view port);

// The checked server, when it answered.
std::optional<KnownServer> KnownFromCheck(const ServerEntry& entry, const QueryResult& result,
                                          std::int64_t now);
// The favourites that answered, each under its file's key.
std::vector<KnownServer> KnownFromFavourites(const std::vector<FavouriteRow>& rows,
                                             std::int64_t now);
// The found servers that answered.
std::vector<KnownServer> KnownFromFound(const std::vector<FoundRow>& rows, std::int64_t now);
// A launch of the file's server.
std::optional<KnownServer> KnownLaunch(const ServerEntry& entry, std::int64_t now);

// The servers that answered, for the friends playing now.
std::vector<PlayingServer> PlayingFromCheck(const ServerEntry& entry, const QueryResult& result);
std::vector<PlayingServer> PlayingFromFavourites(const std::vector<FavouriteRow>& rows);
std::vector<PlayingServer> PlayingFromFound(const std::vector<FoundRow>& rows);

// For each row that did not answer now but answered before: "last answered 12 min ago".
void AddLastAnswered(std::vector<FavouriteRow>& rows, const std::vector<KnownServer>& known,
                     std::int64_t now);
void AddLastAnswered(std::vector<FoundRow>& rows, const std::vector<KnownServer>& known,
                     std::int64_t now);

}  // namespace tarnel
