// The schedule of a server query; see server_query.h.
#include "app/server_query.h"

#include <algorithm>
#include <set>

namespace tarnel {

namespace {

constexpr unsigned kServerInfoWaitsMs[] = {500, 500, 1000};
// An answer to a detail comes within this (plus the ping) unless the server dropped the request.
constexpr unsigned kDetailWaitMs = 300;
// Servers that drop floods take a second request within a second from one address as a flood;
// some measure that second in whole server frames, so a little more is waited out.
constexpr unsigned kFloodIntervalMs = 1100;
// Bounds on what a server can make the query do before the deadline.
constexpr int kMaxPacketsPerWait = 10000;
constexpr std::size_t kMaxRules = 4096;

class Query {
public:
    Query(QueryNetwork& network, QuerySocket& socket, std::uint64_t deadlineMs, QueryResult& result)
        : network_(network), socket_(socket), deadline_(deadlineMs), result_(result) {}

    // False when the query has to end: the server info's outcome is set.
    bool AskServerInfo() {
        bool unreadable = false;
        for (const unsigned wait : kServerInfoWaitsMs) {
            const std::uint64_t sent = network_.NowMs();
            if (!SendOrStop(ServerInfoRequest())) {
                return false;
            }
            QueryReply reply;
            const auto accept = [](const QueryReply& r) {
                return r.kind == QueryReply::Kind::Server;
            };
            if (Await(accept, sent + wait, reply, &unreadable)) {
                result_.outcome = QueryOutcome::Answered;
                result_.server = reply.server;
                result_.pingMs = unsigned(network_.NowMs() - sent);
                return true;
            }
            if (stopped_) {
                return false;
            }
        }
        result_.outcome = unreadable ? QueryOutcome::Unreadable : QueryOutcome::NoAnswer;
        return false;
    }

    void AskPlayers() {
        const int reported = result_.server.players;
        std::set<int> seen;
        for (int number = 0; number < result_.server.maxPlayers && int(seen.size()) < reported;
             ++number) {
            QueryReply reply;
            const auto accept = [&seen](const QueryReply& r) {
                return r.kind == QueryReply::Kind::Player && !seen.count(r.player.number);
            };
            if (Ask(PlayerInfoRequest(number), accept, reply)) {
                seen.insert(reply.player.number);
                result_.players.push_back(reply.player);
            }
            if (stopped_) {
                break;
            }
        }
        result_.playersComplete = int(seen.size()) >= reported;
    }

    void AskRules() {
        std::set<std::string> seen;
        std::string previous;
        while (result_.rules.size() < kMaxRules) {
            QueryReply reply;
            const auto accept = [&seen](const QueryReply& r) {
                return r.kind == QueryReply::Kind::RulesEnd ||
                       (r.kind == QueryReply::Kind::Rule && !seen.count(r.rule.name));
            };
            if (!Ask(RuleInfoRequest(previous), accept, reply)) {
                return;
            }
            if (reply.kind == QueryReply::Kind::RulesEnd) {
                result_.rulesComplete = true;
                return;
            }
            seen.insert(reply.rule.name);
            previous = reply.rule.name;
            result_.rules.push_back(std::move(reply.rule));
        }
    }

    bool Stopped() const { return stopped_; }

private:
    template <class Accept>
    bool Ask(const std::string& request, const Accept& accept, QueryReply& reply) {
        const std::uint64_t sent = network_.NowMs();
        if (!SendOrStop(request)) {
            return false;
        }
        if (Await(accept, sent + kFloodIntervalMs, reply, nullptr)) {
            return true;
        }
        if (stopped_) {
            return false;
        }
        const std::uint64_t again = network_.NowMs();
        if (!SendOrStop(request)) {
            return false;
        }
        return Await(accept, again + kDetailWaitMs + result_.pingMs, reply, nullptr);
    }

    // Sends unless the deadline has come or the network refuses; otherwise the query stops.
    bool SendOrStop(const std::string& request) {
        if (network_.NowMs() >= deadline_) {
            stopped_ = true;
            return false;
        }
        const NetStatus status = socket_.Send(request);
        if (status != NetStatus::Ok) {
            Fail(status);
            return false;
        }
        return true;
    }

    // Reads packets until an accepted reply, `until`, the deadline or a failure. Replies not
    // accepted (late answers to earlier requests, other kinds) are passed over.
    template <class Accept>
    bool Await(const Accept& accept, std::uint64_t until, QueryReply& reply, bool* unreadable) {
        until = std::min(until, deadline_);
        for (int packets = 0; packets < kMaxPacketsPerWait; ++packets) {
            const std::uint64_t now = network_.NowMs();
            if (now >= until) {
                break;
            }
            Datagram datagram = socket_.Receive(unsigned(until - now));
            // A wait may end a little early; the clock decides when the time is up.
            if (datagram.status == NetStatus::TimedOut) {
                continue;
            }
            if (datagram.status != NetStatus::Ok) {
                Fail(datagram.status);
                return false;
            }
            QueryReply parsed = ParseQueryReply(datagram.packet);
            if (parsed.kind == QueryReply::Kind::Malformed && unreadable) {
                *unreadable = true;
            }
            if (accept(parsed)) {
                reply = std::move(parsed);
                return true;
            }
        }
        if (network_.NowMs() >= deadline_) {
            stopped_ = true;
        }
        return false;
    }

    // Before an answer the failure is the outcome; after one, it only ends the details.
    void Fail(NetStatus status) {
        stopped_ = true;
        if (result_.outcome == QueryOutcome::Answered) {
            return;
        }
        switch (status) {
            case NetStatus::PortUnreachable:
                result_.outcome = QueryOutcome::PortClosed;
                break;
            case NetStatus::NetworkUnreachable:
                result_.outcome = QueryOutcome::NetworkUnreachable;
                break;
            default:
                result_.outcome = QueryOutcome::NetworkFailed;
        }
    }

    QueryNetwork& network_;
    QuerySocket& socket_;
    std::uint64_t deadline_;
    QueryResult& result_;
    bool stopped_ = false;
};

}  // namespace

QueryResult QueryServer(QueryNetwork& network, const std::string& host, std::uint16_t port,
                        std::uint64_t deadlineMs,
                        const std::function<void(const QueryResult&)>& onSummary) {
    QueryResult result;
    QueryConnection connection = network.Connect(host, port);
    switch (connection.result) {
        case QueryConnection::Result::Connected:
            break;
        case QueryConnection::Result::UnknownHost:
            result.outcome = QueryOutcome::UnknownHost;
            return result;
        case QueryConnection::Result::NetworkUnreachable:
            result.outcome = QueryOutcome::NetworkUnreachable;
            return result;
        case QueryConnection::Result::Failed:
            result.outcome = QueryOutcome::NetworkFailed;
            return result;
    }
    result.address = connection.address;
    Query query(network, *connection.socket, deadlineMs, result);
    if (!query.AskServerInfo()) {
        return result;
    }
    onSummary(result);
    if (result.server.players > 0) {
        query.AskPlayers();
    } else {
        result.playersComplete = true;
    }
    if (!query.Stopped()) {
        query.AskRules();
    }
    return result;
}

}  // namespace tarnel
