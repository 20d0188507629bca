// The texts of a query's result; see query_result.h.
#include "core/query_result.h"

#include "core/game_text.h"

namespace tarnel {

namespace {

std::string HostAndPort(std::string_view host, std::string_view port) {
    std::string text(host);
    text += ':';
    text += port;
    return text;
}

}  // namespace

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + unsigned(c - '0');
    }
    if (value < 1 || value > 65535) {
        return std::nullopt;
    }
    return std::uint16_t(value);
}

std::string CheckingStatus(std::string_view host, std::string_view port) {
    return "Checking " + HostAndPort(host, port) + "..";
}

std::string SummaryStatus(const QueryResult& result, std::string_view host, std::string_view port) {
    const std::string where = HostAndPort(host, port);
    switch (result.outcome) {
        case QueryOutcome::Answered:
            return ReadableGameText(result.server.map) + ", " +
                   std::to_string(result.server.players) + "/" +
                   std::to_string(result.server.maxPlayers) + " players, " +
                   std::to_string(result.pingMs) + " ms";
        case QueryOutcome::NoAnswer:
            return "No answer from " + where;
        case QueryOutcome::PortClosed:
            return "Port closed on " + where;
        case QueryOutcome::UnknownHost:
            return "Unknown host " + std::string(host);
        case QueryOutcome::NetworkUnreachable:
            return "Network unreachable for " + where;
        case QueryOutcome::NetworkFailed:
            return "Could not ask " + where;
        case QueryOutcome::Unreadable:
            return "Unreadable reply from " + where;
        case QueryOutcome::BadPort:
            return "Bad port " + std::string(port);
    }
    return {};
}

std::string FailureSentence(const QueryResult& result, std::string_view host,
                            std::string_view port) {
    const std::string where = HostAndPort(host, port);
    switch (result.outcome) {
        case QueryOutcome::Answered:
            return {};
        case QueryOutcome::NoAnswer:
            return "The server at " + where + " did not answer within the time.";
        case QueryOutcome::PortClosed:
            return "No game server listens at " + where + ": the port is closed.";
        case QueryOutcome::UnknownHost:
            return "The host name " + std::string(host) + " is unknown.";
        case QueryOutcome::NetworkUnreachable:
            return "The network of " + where + " cannot be reached from this computer.";
        case QueryOutcome::NetworkFailed:
            return "The system refused to send the query to " + where + ".";
        case QueryOutcome::Unreadable:
            return "The server at " + where + " sent a reply that could not be read.";
        case QueryOutcome::BadPort:
            return "The port \"" + std::string(port) +
                   "\" in the server file is not a number from 1 to 65535, so nothing was sent.";
    }
    return {};
}

}  // namespace tarnel
