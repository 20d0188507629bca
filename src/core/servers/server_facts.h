// What a server's rules and player lines tell of its game: the mod, the mode and the engine, and
// its players told apart as humans, bots and spectators where the engine marks them.
#pragma once
#include "core/servers/query_result.h"

namespace tarnel {

// Fills result.facts from its rules and players and marks each player's kind: a spectator as
// mvdsv and FTE list one ("\s\" before the name, which is taken off), a bot as darkplaces lists
// one (ping 0; a client has at least 1). Counts by the "bots" rule where darkplaces gives it.
// May be called again once more players came: each is marked once.
void ReadServerFacts(QueryResult& result);

// No player slot is free: humans and bots take them all (spectators have their own).
bool IsFull(const ServerFacts& facts, int maxPlayers);

}  // namespace tarnel
