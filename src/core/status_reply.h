// The connectionless replies of the "getstatus" and QuakeWorld "status" dialects: four 0xFF bytes,
// a word, then one line of backslash-separated keys and values (the server's rules) and one line
// per player.
#pragma once
#include <string>
#include <string_view>

#include "core/query_result.h"

namespace tarnel {

// A reply read into `result`'s summary, players and rules (within the bounds of query_result.h),
// with the challenge it echoes; `read` is false for a packet that is no such reply or names no
// map. The players counted are the player lines, whatever a rule claims.
struct StatusReply {
    bool read = false;
    std::string challenge;  // "getstatus" only
    QueryResult result;
};

// "statusResponse\n\\key\\value...\n" then lines: frags ping "name" [team]
StatusReply ParseGetStatusReply(std::string_view packet);

// "infoResponse\n\\key\\value...": the short answer to "getinfo", the players counted by its
// "clients" key; no player lines, no rules kept.
StatusReply ParseGetInfoReply(std::string_view packet);

// "n\\key\\value...\n" then lines: userid frags minutes ping "name" "skin" top bottom
StatusReply ParseQuakeWorldStatusReply(std::string_view packet);

}  // namespace tarnel
