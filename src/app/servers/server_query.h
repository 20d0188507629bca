// Asks a game server for its status over a QueryNetwork: the server info first (the summary),
// then its players and its rules, as far as a deadline allows.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/servers/query_result.h"
#include "platform/query_network.h"

namespace tarnel {

// The summary is asked up to three times (waits of 0.5, 0.5 and 1 s), each time in every dialect,
// so it is known at most 2 s after the start and is handed to `onSummary` at once. The first valid
// answer decides the dialect. A "getstatus" or QuakeWorld answer carries the players and rules;
// a NetQuake server is then asked, when it reports players, for each player by number until as
// many have answered, then for its rules. A request left unanswered is taken as dropped by a
// server's flood rule: asked once more a little over a second after it was sent. The details stop
// at `deadlineMs` (on the network's clock) with what came, or at the bounds of query_result.h. A
// closed port or an unreachable network ends the query at once; the host name is resolved until a
// second before the deadline, so that the status line saying it was not can still be read.
QueryResult QueryServer(QueryNetwork& network, const std::string& host, std::uint16_t port,
                        std::uint64_t deadlineMs,
                        const std::function<void(const QueryResult&)>& onSummary);

}  // namespace tarnel
