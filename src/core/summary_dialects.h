// The summary request and reply of each dialect a game server may speak: what a check of the
// whole server directory sends every favourite, and how it reads the answer.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/query_protocol.h"
#include "core/query_result.h"

namespace tarnel {

struct SummaryDialect {
    Dialect dialect;
    // The request; `challenge` (letters and digits) goes with the dialects that echo one.
    std::string (*request)(std::string_view challenge);
    // The summary in a reply to that request, or nothing when the packet is no such reply.
    std::optional<ServerInfo> (*summary)(std::string_view packet, std::string_view challenge);
};

// Every dialect, in the order a first try sends their requests.
const SummaryDialect* SummaryDialects();
std::size_t SummaryDialectCount();

// Sets of the table's dialects, a bit per entry in the table's order.
inline constexpr unsigned kNetQuakeSummary = 1u << 0;
inline constexpr unsigned kGetStatusSummary = 1u << 1;
inline constexpr unsigned kQuakeWorldSummary = 1u << 2;
// DarkPlaces' "getinfo": the short answer, asked only of servers a DarkPlaces master lists, whose
// dialect is known; a server of unknown kind gets "getstatus", which carries its players too.
inline constexpr unsigned kGetInfoSummary = 1u << 3;
// Every dialect a server of unknown kind is asked in.
inline constexpr unsigned kAllSummaryDialects =
    kNetQuakeSummary | kGetStatusSummary | kQuakeWorldSummary;

// The number of the table's dialects in the set.
std::size_t SummaryDialectsIn(unsigned dialects);

}  // namespace tarnel
