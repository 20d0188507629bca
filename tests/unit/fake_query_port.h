// Many game servers behind a fake port on a fake clock: each request reaches its server at once,
// replies arrive after their delays, a closed port answers with a port-unreachable, and waiting
// only moves the clock: to the next arrival, or to the end of the wait (with tickUs, to the first
// timer tick after it, as Windows ends a wait). Names are looked up after a delay, or never. A
// home line may be set: a rate and a queue the replies come down.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/servers/ipv4_address.h"
#include "platform/query_port.h"

namespace tarnel {

struct FarmReply {
    unsigned delayMs;
    std::string packet;
};

class FakeServerFarm : public ServerPorts, public QueryPort {
public:
    using Server = std::function<std::vector<FarmReply>(const std::string& request)>;

    explicit FakeServerFarm(std::uint64_t& clock) : now(clock) {}

    std::unique_ptr<QueryPort> OpenPort() override {
        ++opened;
        return std::make_unique<Handle>(*this);
    }
    HostLookup Lookup(const std::string& host) override {
        ++lookups[host];
        if (const auto address = ParseIpv4(host)) {
            return {HostLookup::Result::Found, *address};
        }
        const auto name = names.find(host);
        if (name == names.end()) {
            return {HostLookup::Result::UnknownHost, 0};
        }
        if (now < name->second.first) {
            return {HostLookup::Result::Pending, 0};
        }
        return {HostLookup::Result::Found, name->second.second};
    }

    NetStatus SendTo(const Endpoint& to, std::string_view packet) override {
        sent.emplace_back(now, to, std::string(packet));
        open.insert(to);
        mostOpen = std::max(mostOpen, open.size());
        if (closed.count(to)) {
            Deliver(now + 1, {NetStatus::PortUnreachable, to, {}});
        } else if (const auto server = servers.find(to); server != servers.end()) {
            for (FarmReply& reply : server->second(std::string(packet))) {
                const std::uint64_t at = DownTheLine(now + reply.delayMs, reply.packet.size());
                if (at != kLost) {
                    Deliver(at, {NetStatus::Ok, to, std::move(reply.packet)});
                }
            }
        }
        return NetStatus::Ok;
    }
    PortDatagram Receive(unsigned timeoutMs) override {
        // What comes from a server closed meanwhile never reaches the caller.
        while (!pending.empty() && !open.count(pending.front().second.from)) {
            pending.erase(pending.begin());
        }
        std::uint64_t end = now + timeoutMs;
        if (tickUs && timeoutMs > 0) {
            const std::uint64_t ticks = (end * 1000 + tickUs - 1) / tickUs;
            end = (ticks * tickUs + 999) / 1000;
        }
        if (!pending.empty() && pending.front().first <= end) {
            now = std::max(now, pending.front().first);
            PortDatagram datagram = pending.front().second;
            datagram.receivedAtMs = pending.front().first;
            pending.erase(pending.begin());
            ++received;
            return datagram;
        }
        now = end;
        return {};
    }
    void Close(const Endpoint& to) override {
        open.erase(to);
        ++closes;
    }
    std::uint64_t NowMs() override { return now; }

    // A datagram the port hands out at `at`, whoever was asked.
    void Deliver(std::uint64_t at, PortDatagram datagram) {
        const auto after =
            std::upper_bound(pending.begin(), pending.end(), at,
                             [](std::uint64_t t, const std::pair<std::uint64_t, PortDatagram>& p) {
                                 return t < p.first;
                             });
        pending.insert(after, {at, std::move(datagram)});
    }

    // The times packets were sent to `to`, each time once (a try sends a packet per dialect).
    std::vector<std::uint64_t> SendTimes(const Endpoint& to) const {
        std::vector<std::uint64_t> times;
        for (const auto& [at, where, packet] : sent) {
            if (where == to && (times.empty() || times.back() != at)) {
                times.push_back(at);
            }
        }
        return times;
    }

    // With a line set, a reply leaves the server after its delay and comes down the line in turn
    // after the replies before it; one that finds the line's queue full is lost. Replies must
    // leave in the order they are asked for.
    static constexpr std::uint64_t kLost = ~std::uint64_t(0);
    std::uint64_t DownTheLine(std::uint64_t leaves, std::size_t bytes) {
        if (lineBytesPerSecond == 0) {
            return leaves;
        }
        const double queued = (lineFreeAt - double(leaves)) * double(lineBytesPerSecond) / 1000;
        if (queued + double(bytes) > double(lineQueueBytes)) {
            ++lost;
            return kLost;
        }
        lineFreeAt = std::max(lineFreeAt, double(leaves)) +
                     double(bytes) * 1000 / double(lineBytesPerSecond);
        return std::uint64_t(lineFreeAt + 0.999);
    }

    std::uint64_t& now;
    std::map<Endpoint, Server> servers;  // any other endpoint is silent
    std::set<Endpoint> closed;
    std::map<std::string, std::pair<std::uint64_t, std::uint32_t>> names;  // found at, address
    std::map<std::string, int> lookups;
    std::vector<std::tuple<std::uint64_t, Endpoint, std::string>> sent;
    std::vector<std::pair<std::uint64_t, PortDatagram>> pending;
    int opened = 0;
    unsigned tickUs = 0;       // when set, waits end only on ticks this long
    std::set<Endpoint> open;   // servers sent to and not closed since
    std::size_t mostOpen = 0;  // the most open at once
    int closes = 0;
    int received = 0;
    std::size_t lineBytesPerSecond = 0;  // 0: no line, replies come after their delay
    std::size_t lineQueueBytes = 0;
    double lineFreeAt = 0;
    int lost = 0;  // replies the line's queue had no room for

private:
    class Handle : public QueryPort {
    public:
        explicit Handle(FakeServerFarm& farm) : farm_(farm) {}
        NetStatus SendTo(const Endpoint& to, std::string_view packet) override {
            return farm_.SendTo(to, packet);
        }
        PortDatagram Receive(unsigned timeoutMs) override { return farm_.Receive(timeoutMs); }
        void Close(const Endpoint& to) override { farm_.Close(to); }
        std::uint64_t NowMs() override { return farm_.NowMs(); }

    private:
        FakeServerFarm& farm_;
    };
};

}  // namespace tarnel
