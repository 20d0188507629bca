// A network on a fake clock with a scripted game server behind it: each request reaches the server
// at once and its replies arrive after their delays; waiting only moves the clock.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/query_network.h"

namespace tarnel {

struct TimedReply {
    unsigned delayMs;
    std::string packet;
};

class FakeQueryNetwork : public QueryNetwork {
public:
    // The server: the replies to a request that arrives at `nowMs`.
    using Server =
        std::function<std::vector<TimedReply>(const std::string& request, std::uint64_t nowMs)>;

    QueryConnection Connect(const std::string& host, std::uint16_t port,
                            unsigned timeoutMs) override {
        connected = host + ":" + std::to_string(port);
        resolveTimeoutMs = timeoutMs;
        QueryConnection connection;
        connection.result = connectResult;
        if (connectResult == QueryConnection::Result::Connected) {
            connection.socket = std::make_unique<Socket>(*this);
            connection.address = "127.0.0.1";
        }
        return connection;
    }
    std::uint64_t NowMs() override { return now; }

    std::uint64_t now = 0;
    Server server = [](const std::string&, std::uint64_t) { return std::vector<TimedReply>(); };
    QueryConnection::Result connectResult = QueryConnection::Result::Connected;
    NetStatus sendStatus = NetStatus::Ok;
    bool portClosed = false;   // each send is answered by a port-unreachable report
    unsigned wakeEarlyMs = 0;  // when set, a wait with nothing to receive ends after this long
    std::string connected;
    unsigned resolveTimeoutMs = 0;
    std::vector<std::pair<std::uint64_t, std::string>> sent;  // time and packet

private:
    struct Pending {
        std::uint64_t at;
        Datagram datagram;
    };

    class Socket : public QuerySocket {
    public:
        explicit Socket(FakeQueryNetwork& network) : network_(network) {}
        NetStatus Send(std::string_view packet) override {
            network_.sent.emplace_back(network_.now, std::string(packet));
            if (network_.sendStatus != NetStatus::Ok) {
                return network_.sendStatus;
            }
            if (network_.portClosed) {
                pending_.push_back({network_.now + 1, {NetStatus::PortUnreachable, {}}});
                return NetStatus::Ok;
            }
            for (TimedReply& reply : network_.server(std::string(packet), network_.now)) {
                pending_.push_back({network_.now + reply.delayMs, {NetStatus::Ok, reply.packet}});
            }
            std::stable_sort(pending_.begin(), pending_.end(),
                             [](const Pending& a, const Pending& b) { return a.at < b.at; });
            return NetStatus::Ok;
        }
        Datagram Receive(unsigned timeoutMs) override {
            if (!pending_.empty() && pending_.front().at <= network_.now + timeoutMs) {
                network_.now = std::max(network_.now, pending_.front().at);
                Datagram datagram = pending_.front().datagram;
                datagram.receivedAtMs = pending_.front().at;
                pending_.erase(pending_.begin());
                return datagram;
            }
            network_.now +=
                network_.wakeEarlyMs ? std::min(timeoutMs, network_.wakeEarlyMs) : timeoutMs;
            return {NetStatus::TimedOut, {}};
        }

    private:
        FakeQueryNetwork& network_;
        std::vector<Pending> pending_;
    };
};

}  // namespace tarnel
