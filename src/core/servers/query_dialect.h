// The summary request of each dialect and the reading of any dialect's summary reply, for every
// schedule that asks servers: a server's dialect is not known until it answers, so a first try
// asks in all three and the first valid answer decides.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/servers/query_result.h"

namespace tarnel {

// The summary request(s) of one try: the dialect's own, or all three for Unknown. The challenge
// goes with "getstatus" (letters and digits; the reply echoes it).
std::vector<std::string> SummaryRequests(Dialect dialect, std::string_view challenge);

// A summary reply read: its dialect, summary and (but for NetQuake, whose details come one request
// at a time) players and rules; with the challenge it echoes. `read` is false for a packet that is
// no summary reply of `expected` (of any dialect when Unknown).
struct SummaryReply {
    bool read = false;
    std::optional<std::string> challenge;  // when the answer echoes one
    QueryResult result;
};

SummaryReply ParseSummaryReply(std::string_view packet, Dialect expected);

}  // namespace tarnel
