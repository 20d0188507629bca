// The dialects' summary requests and replies; see query_dialect.h.
#include "core/servers/query_dialect.h"

#include "core/servers/query_protocol.h"
#include "core/servers/server_facts.h"
#include "core/servers/status_reply.h"

namespace tarnel {

namespace {

constexpr std::string_view kConnectionless = "\xFF\xFF\xFF\xFF";

std::string ConnectionlessRequest(std::string_view text) {
    std::string packet(kConnectionless);
    packet += text;
    return packet;
}

bool Expects(Dialect expected, Dialect dialect) {
    return expected == Dialect::Unknown || expected == dialect;
}

SummaryReply FromStatusReply(StatusReply status) {
    return {status.read, std::move(status.challenge), std::move(status.result)};
}

}  // namespace

std::vector<std::string> SummaryRequests(Dialect dialect, std::string_view challenge) {
    std::vector<std::string> requests;
    if (Expects(dialect, Dialect::NetQuake)) {
        requests.push_back(ServerInfoRequest());
    }
    if (Expects(dialect, Dialect::DarkPlaces)) {
        requests.push_back(ConnectionlessRequest("getstatus " + std::string(challenge)));
    }
    if (Expects(dialect, Dialect::QuakeWorld)) {
        requests.push_back(ConnectionlessRequest("status\n"));
    }
    return requests;
}

SummaryReply ParseSummaryReply(std::string_view packet, Dialect expected) {
    if (Expects(expected, Dialect::NetQuake)) {
        QueryReply reply = ParseQueryReply(packet);
        if (reply.kind == QueryReply::Kind::Server) {
            SummaryReply summary;
            summary.read = true;
            summary.result.outcome = QueryOutcome::Answered;
            summary.result.dialect = Dialect::NetQuake;
            summary.result.server = std::move(reply.server);
            CutDetailText(summary.result.server.address);
            CutDetailText(summary.result.server.hostName);
            CutDetailText(summary.result.server.map);
            ReadServerFacts(summary.result);
            return summary;
        }
    }
    if (Expects(expected, Dialect::DarkPlaces)) {
        StatusReply reply = ParseGetStatusReply(packet);
        if (reply.read) {
            return FromStatusReply(std::move(reply));
        }
    }
    if (Expects(expected, Dialect::QuakeWorld)) {
        StatusReply reply = ParseQuakeWorldStatusReply(packet);
        if (reply.read) {
            return FromStatusReply(std::move(reply));
        }
    }
    return {};
}

}  // namespace tarnel
