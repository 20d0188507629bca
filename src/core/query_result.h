// What a query of a server found out, and the one-line summary and the sentences that tell it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/query_protocol.h"

namespace tarnel {

enum class QueryOutcome {
    Answered,
    NoAnswer,
    PortClosed,
    UnknownHost,
    NetworkUnreachable,
    NetworkFailed,
    Unreadable,  // replies came, but none could be read
    BadPort,     // nothing was sent
};

struct QueryResult {
    QueryOutcome outcome = QueryOutcome::NoAnswer;
    std::string address;  // the numeric address asked, once the host is resolved
    ServerInfo server;    // with Answered
    unsigned pingMs = 0;
    std::vector<PlayerInfo> players;
    bool playersComplete = false;  // as many players listed as the server reported
    std::vector<RuleInfo> rules;
    bool rulesComplete = false;  // the server ended the list
};

// The port of a server file: digits only, 1 to 65535.
std::optional<std::uint16_t> ParsePort(std::string_view text);

// "Checking <host>:<port>.."
std::string CheckingStatus(std::string_view host, std::string_view port);

// "<map>, <players>/<max> players, <ping> ms" when answered, else the failure's short form
// ("No answer from <host>:<port>").
std::string SummaryStatus(const QueryResult& result, std::string_view host, std::string_view port);

// One sentence for a failed check, plain text (the page escapes it).
std::string FailureSentence(const QueryResult& result, std::string_view host,
                            std::string_view port);

}  // namespace tarnel
