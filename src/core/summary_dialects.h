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

}  // namespace tarnel
