// The connectionless replies of the "getstatus" and QuakeWorld "status" dialects: four 0xFF bytes,
// a word, then one line of backslash-separated keys and values (the server's rules) and one line
// per player.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/servers/query_result.h"

namespace tarnel {

// A reply read into `result`'s summary, players and rules (within the bounds of query_result.h),
// with the challenge it echoes; `read` is false for a packet that is no such reply or names no
// map. The players counted are the player lines, whatever a rule claims.
struct StatusReply {
    bool read = false;
    std::optional<std::string> challenge;  // "getstatus" only, when the server echoed one
    QueryResult result;
};

// "statusResponse\n\\key\\value...\n" then lines: frags ping "name" [team] (darkplaces, whose
// frags field may be a game's status text starting with them) or frags ping "team" "name" (FTE).
// Or "infoResponse\n\\key\\value..." without player lines, the players counted by "clients",
// as darkplaces and FTE answer when the players do not fit: then playersNotSent.
StatusReply ParseGetStatusReply(std::string_view packet);

// "n\\key\\value...\n" then lines: userid frags minutes ping "name" "skin" top bottom
StatusReply ParseQuakeWorldStatusReply(std::string_view packet);

// A server sends a long QuakeWorld status in several packets, each "n" and the next whole lines:
// the later ones hold player lines only. Adds those players to `result` (and to its count) and
// says how many; nothing for a packet that is no such continuation.
std::optional<int> AddQuakeWorldStatusPlayers(std::string_view packet, QueryResult& result);

}  // namespace tarnel
