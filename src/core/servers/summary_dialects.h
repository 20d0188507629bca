// The summary request and reply of each dialect a game server may speak, and the schedule of
// their tries: what a check sends the server it checks and every favourite, and how it reads the
// answers.
#pragma once
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/servers/query_dialect.h"
#include "core/servers/query_result.h"

namespace tarnel {

// The entries of SummaryDialects(), and a bit for each, in its order: the dialects a server is
// asked in.
inline constexpr std::size_t kSummaryDialectsKnown = 3;
inline constexpr unsigned kNetQuakeSummary = 1u << 0;
inline constexpr unsigned kGetStatusSummary = 1u << 1;
inline constexpr unsigned kQuakeWorldSummary = 1u << 2;
// Every dialect a server of unknown kind is asked in.
inline constexpr unsigned kAllSummaryDialects =
    kNetQuakeSummary | kGetStatusSummary | kQuakeWorldSummary;

// The wait after each try: tries go out 0, 0.5 and 1.1 s after the first, and the last wait ends
// 2.1 s after it.
inline constexpr unsigned kSummaryTryWaitsMs[] = {500, 600, 1000};
inline constexpr unsigned kSummaryTries = unsigned(std::size(kSummaryTryWaitsMs));
// Servers that answer one request a second from an address (darkplaces; some count the second in
// whole frames) are asked again only this long after the last request.
inline constexpr unsigned kOncePerSecondMs = 1100;

struct SummaryDialect {
    Dialect dialect;
    // The request; `challenge` (letters and digits) goes with the dialects that echo one.
    std::string (*request)(std::string_view challenge);
    // The answer in a packet, read as far as it goes (the challenge it echoes, if any); `read`
    // is false when the packet is no answer of this dialect.
    SummaryReply (*summary)(std::string_view packet);
    // The servers that answer this request drop a second one within a second.
    bool oncePerSecond;
};

// Every dialect, in the order a first try sends their requests.
const SummaryDialect* SummaryDialects();
std::size_t SummaryDialectCount();
// The number of the table's dialects in a set of their bits.
std::size_t SummaryDialectsIn(unsigned dialects);

// A server's answer that may go on in further packets (a long QuakeWorld status): the players a
// later packet adds to `result`, or nothing when the packet is no continuation.
std::optional<int> AddSummaryPlayers(Dialect dialect, std::string_view packet, QueryResult& result);
// A packet this short was not sent for being full: nothing of the answer follows it.
inline constexpr std::size_t kShortestFullPacket = 1024;

}  // namespace tarnel
