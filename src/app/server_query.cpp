// The schedule of a server query; see server_query.h.
#include "app/server_query.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/query_dialect.h"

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
constexpr std::uint64_t kLineShownMs = 1000;

class Query {
public:
    Query(QueryNetwork& network, QuerySocket& socket, std::string address, std::uint64_t deadlineMs,
          QueryResult& result)
        : network_(network),
          socket_(socket),
          address_(std::move(address)),
          deadline_(deadlineMs),
          result_(result) {}

    // False when the query has to end: the summary's outcome is set. Each try asks in every
    // dialect, "getstatus" with a challenge of its own, so that its answer tells which try it
    // answers; the first valid answer decides the dialect.
    bool AskSummary() {
        bool unreadable = false;
        std::vector<std::pair<std::string, std::uint64_t>> tries;  // challenge, sent at
        for (const unsigned wait : kServerInfoWaitsMs) {
            const std::uint64_t sent = network_.NowMs();
            tries.emplace_back(Challenge(sent, tries.size()), sent);
            for (const std::string& request :
                 SummaryRequests(Dialect::Unknown, tries.back().first)) {
                if (!SendOrStop(request)) {
                    return false;
                }
            }
            std::optional<std::uint64_t> answered;  // the send time of the try answered
            const auto accept = [&](const std::string& packet) {
                SummaryReply reply = ParseSummaryReply(packet, Dialect::Unknown);
                if (!reply.read) {
                    return false;
                }
                if (reply.result.dialect == Dialect::DarkPlaces) {
                    const auto asked = std::find_if(tries.begin(), tries.end(), [&](const auto& t) {
                        return t.first == reply.challenge;
                    });
                    if (asked == tries.end()) {
                        return false;
                    }
                    answered = asked->second;
                }
                result_ = std::move(reply.result);
                return true;
            };
            if (AwaitPacket(accept, sent + wait, &unreadable)) {
                const std::uint64_t now = network_.NowMs();
                result_.pingMs = unsigned(now - answered.value_or(sent));
                if (!answered && tries.size() > 1) {
                    result_.pingFromFirstMs = unsigned(now - tries.front().second);
                }
                result_.address = address_;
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
                if (!AddPlayer(result_, std::move(reply.player))) {
                    stopped_ = true;
                }
            }
            if (stopped_) {
                break;
            }
        }
        result_.playersComplete = int(seen.size()) >= reported && !result_.detailsCut;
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
            // The next request carries this name back: one cut short cannot be sent.
            if (!AddRule(result_, std::move(reply.rule)) || CutDetailText(previous)) {
                return;
            }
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
        if (Await(accept, sent + kFloodIntervalMs, reply)) {
            return true;
        }
        if (stopped_) {
            return false;
        }
        const std::uint64_t again = network_.NowMs();
        if (!SendOrStop(request)) {
            return false;
        }
        return Await(accept, again + kDetailWaitMs + result_.pingMs, reply);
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

    // Reads NetQuake replies until an accepted one; see AwaitPacket.
    template <class Accept>
    bool Await(const Accept& accept, std::uint64_t until, QueryReply& reply) {
        return AwaitPacket(
            [&](const std::string& packet) {
                QueryReply parsed = ParseQueryReply(packet);
                if (!accept(parsed)) {
                    return false;
                }
                reply = std::move(parsed);
                return true;
            },
            until, nullptr);
    }

    // Reads packets until `accept` takes one, `until`, the deadline or a failure. Packets not
    // taken (late answers to earlier requests, other kinds) are passed over; `unreadable` is set
    // when one was not taken.
    template <class Accept>
    bool AwaitPacket(const Accept& accept, std::uint64_t until, bool* unreadable) {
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
            if (accept(datagram.packet)) {
                return true;
            }
            if (unreadable) {
                *unreadable = true;
            }
        }
        if (network_.NowMs() >= deadline_) {
            stopped_ = true;
        }
        return false;
    }

    static std::string Challenge(std::uint64_t now, std::size_t attempt) {
        return "tarnel" + std::to_string(now % 1000000) + "x" + std::to_string(attempt);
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
    std::string address_;
    std::uint64_t deadline_;
    QueryResult& result_;
    bool stopped_ = false;
};

}  // namespace

QueryResult QueryServer(QueryNetwork& network, const std::string& host, std::uint16_t port,
                        std::uint64_t deadlineMs,
                        const std::function<void(const QueryResult&)>& onSummary) {
    QueryResult result;
    // A name still unresolved a second before the deadline leaves that second for its line.
    const std::uint64_t resolveUntil = deadlineMs > kLineShownMs ? deadlineMs - kLineShownMs : 0;
    const std::uint64_t now = network.NowMs();
    QueryConnection connection =
        network.Connect(host, port, resolveUntil > now ? unsigned(resolveUntil - now) : 0);
    switch (connection.result) {
        case QueryConnection::Result::Connected:
            break;
        case QueryConnection::Result::UnknownHost:
            result.outcome = QueryOutcome::UnknownHost;
            return result;
        case QueryConnection::Result::NotResolved:
            result.outcome = QueryOutcome::NotResolved;
            return result;
        case QueryConnection::Result::ResolveTryLater:
            result.outcome = QueryOutcome::ResolveTryLater;
            return result;
        case QueryConnection::Result::NetworkUnreachable:
            result.outcome = QueryOutcome::NetworkUnreachable;
            return result;
        case QueryConnection::Result::Failed:
            result.outcome = QueryOutcome::NetworkFailed;
            return result;
    }
    result.address = connection.address;
    Query query(network, *connection.socket, connection.address, deadlineMs, result);
    if (!query.AskSummary()) {
        return result;
    }
    onSummary(result);
    // The other dialects' replies carry their players and rules.
    if (result.dialect != Dialect::NetQuake) {
        return result;
    }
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
