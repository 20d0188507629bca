// The texts of a query's result; see query_result.h.
#include "core/servers/query_result.h"

#include "core/text/game_text.h"

namespace tarnel {

namespace {

std::string HostAndPort(std::string_view host, std::string_view port) {
    std::string text(host);
    text += ':';
    text += port;
    return text;
}

bool WithinBounds(QueryResult& result, std::size_t bytes) {
    if (result.detailsCut || result.detailBytes + bytes + kDetailOverhead > kMaxDetailBytes) {
        result.detailsCut = true;
        return false;
    }
    result.detailBytes += bytes + kDetailOverhead;
    return true;
}

// Cuts the entry's two texts and keeps it when it fits within the bounds.
template <class Entry>
bool AddDetail(QueryResult& result, std::vector<Entry>& list, Entry entry,
               std::string Entry::*first, std::string Entry::*second) {
    CutDetailText(entry.*first);
    CutDetailText(entry.*second);
    if (!WithinBounds(result, (entry.*first).size() + (entry.*second).size())) {
        return false;
    }
    list.push_back(std::move(entry));
    return true;
}

std::string PingText(const QueryResult& result) {
    return result.pingFromFirstMs ? "ping unsure" : std::to_string(result.pingMs) + " ms";
}

}  // namespace

const char* DialectName(Dialect dialect) {
    switch (dialect) {
        case Dialect::NetQuake:
            return "NetQuake";
        case Dialect::DarkPlaces:
            return "DarkPlaces";
        case Dialect::QuakeWorld:
            return "QuakeWorld";
        case Dialect::Unknown:
            break;
    }
    return "";
}

bool CutDetailText(std::string& text) {
    if (text.size() <= kMaxDetailText) {
        return false;
    }
    text.resize(kMaxDetailText);
    return true;
}

bool AddPlayer(QueryResult& result, PlayerInfo player) {
    CutDetailText(player.team);
    return AddDetail(result, result.players, std::move(player), &PlayerInfo::name,
                     &PlayerInfo::address);
}

bool AddRule(QueryResult& result, RuleInfo rule) {
    return AddDetail(result, result.rules, std::move(rule), &RuleInfo::name, &RuleInfo::value);
}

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
                   std::to_string(result.server.maxPlayers) + " players, " + PingText(result) +
                   " (" + DialectName(result.dialect) + ")";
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
        case QueryOutcome::NotResolved:
            return "Host " + std::string(host) + " not resolved in time";
        case QueryOutcome::ResolveTryLater:
            return "Host " + std::string(host) + " cannot be resolved now";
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
        case QueryOutcome::NotResolved:
            return "The host name " + std::string(host) +
                   " could not be resolved in time, so nothing was sent.";
        case QueryOutcome::ResolveTryLater:
            return "The host name " + std::string(host) +
                   " could not be resolved now: the name service did not answer (is this "
                   "computer offline?), so nothing was sent.";
    }
    return {};
}

}  // namespace tarnel
