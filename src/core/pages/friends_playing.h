// "Friends playing now", the box at the top of the pages of servers asked: each friend found among
// a server's players, with the server, its map, players and ping and its join link.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/servers/query_protocol.h"

namespace tarnel {

struct PlayingServer {
    std::string host;  // as a link names it: an address or a host name
    std::uint16_t port = 0;
    std::string name;  // the texts as the server sent them
    std::string map;
    int players = 0;
    int maxPlayers = 0;
    unsigned pingMs = 0;
    std::vector<std::string> playerNames;
};

// Every line ends in CR LF; every text is HTML-escaped, a server's through the game text mapping
// first. With no friend playing, one sentence says so.
std::string FriendsPlayingText(const std::vector<std::string>& friends,
                               const std::vector<PlayingServer>& servers);

// The link that makes a player a friend, or nothing for a name no friend may have.
std::optional<std::string> FriendLinkOf(std::string_view playerName);

// A star after a player's name, the link that makes the player a friend; empty where none may be.
std::string FriendStar(std::string_view playerName);

// The star after a player who may be a friend: no bot is.
std::string StarUnlessBot(const PlayerInfo& player);

}  // namespace tarnel
