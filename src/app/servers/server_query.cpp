// The schedule of a server query; see server_query.h.
#include "app/servers/server_query.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/servers/query_dialect.h"
#include "core/servers/server_facts.h"
#include "core/servers/summary_dialects.h"

namespace tarnel {

namespace {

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
    // dialect (but a dialect whose servers answer once a second, within that second), "getstatus"
    // with a challenge of its own, so that an answer echoing it tells which try it answers; the
    // first valid answer decides the dialect.
    bool AskSummary() {
        bool unreadable = false;
        std::vector<std::pair<std::string, std::uint64_t>> tries;  // challenge, sent at
        std::uint64_t dialectSentAt[kSummaryDialectsKnown] = {};
        unsigned dialectsSent = 0;
        for (const unsigned wait : kSummaryTryWaitsMs) {
            const std::uint64_t sent = network_.NowMs();
            tries.emplace_back(Challenge(sent, tries.size()), sent);
            for (std::size_t d = 0; d < SummaryDialectCount(); ++d) {
                const SummaryDialect& dialect = SummaryDialects()[d];
                if ((kAllSummaryDialects >> d & 1u) == 0) {
                    continue;
                }
                if ((dialectsSent >> d & 1u) != 0 && dialect.oncePerSecond &&
                    sent < dialectSentAt[d] + kOncePerSecondMs) {
                    continue;
                }
                if (!SendOrStop(dialect.request(tries.back().first))) {
                    return false;
                }
                dialectsSent |= 1u << d;
                dialectSentAt[d] = sent;
            }
            std::optional<std::uint64_t> answered;  // the send time of the try answered
            bool goesOn = false;
            const auto accept = [&](const std::string& packet) {
                SummaryReply reply = ParseSummaryReply(packet, Dialect::Unknown);
                if (!reply.read) {
                    return false;
                }
                // An echoed challenge must be one of ours; without one, the socket's server
                // answered, but which try cannot be told.
                if (reply.challenge) {
                    const auto asked = std::find_if(tries.begin(), tries.end(), [&](const auto& t) {
                        return t.first == *reply.challenge;
                    });
                    if (asked == tries.end()) {
                        return false;
                    }
                    answered = asked->second;
                }
                result_ = std::move(reply.result);
                goesOn =
                    result_.dialect == Dialect::QuakeWorld && packet.size() >= kShortestFullPacket;
                return true;
            };
            if (AwaitPacket(accept, sent + wait, &unreadable)) {
                const std::uint64_t at = receivedAt_;
                result_.pingMs = unsigned(at - std::min(at, answered.value_or(sent)));
                if (!answered && tries.size() > 1) {
                    result_.pingFromFirstMs = unsigned(at - tries.front().second);
                }
                result_.address = address_;
                if (goesOn) {
                    ReadRestOfAnswer(sent + wait);
                }
                return true;
            }
            if (stopped_) {
                return false;
            }
        }
        result_.outcome = unreadable ? QueryOutcome::Unreadable : QueryOutcome::NoAnswer;
        return false;
    }

    // A long QuakeWorld status comes in packets of whole lines; the later ones add players. One
    // too short to have been sent for being full is the last.
    void ReadRestOfAnswer(std::uint64_t until) {
        AwaitPacket(
            [&](const std::string& packet) {
                return AddSummaryPlayers(Dialect::QuakeWorld, packet, result_) &&
                       packet.size() < kShortestFullPacket;
            },
            until, nullptr);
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
            receivedAt_ = datagram.receivedAtMs != 0 ? datagram.receivedAtMs : network_.NowMs();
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
    std::uint64_t receivedAt_ = 0;  // of the latest datagram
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
    // Its rules came one at a time, after the summary.
    ReadServerFacts(result);
    return result;
}

}  // namespace tarnel
