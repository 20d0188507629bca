// One master server asked for its list: its name looked up, its request sent (once more when
// nothing came), its reply packets read within the byte limit and merged into the found servers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/servers/found_servers.h"
#include "core/servers/masters_setting.h"
#include "core/pages/servers_page.h"
#include "platform/query_port.h"

namespace tarnel {

// More than this from one master is a flood: the rest is dropped unread.
inline constexpr std::size_t kMaxMasterBytes = 64 * 1024;

class MasterQuery {
public:
    MasterQuery(MasterAddress master, std::vector<std::string> games)
        : master_(std::move(master)), games_(std::move(games)) {}

    // Looks the name up, sends what is due at `now`; returns when something is next due.
    std::uint64_t Step(QueryPort& port, ServerPorts& lookups, std::uint64_t now);
    // Whether the datagram is this master's: from the address and port it was asked at.
    bool From(const Endpoint& endpoint) const { return asked_ && endpoint == endpoint_; }
    // A datagram from the master; returns the servers new to `found`, as number `index` listed
    // them.
    std::vector<MasterEntry> Take(const PortDatagram& datagram, std::uint64_t now,
                                  std::size_t index, FoundServers& found);
    // The list is complete, or nothing more is to be waited for.
    bool Done(std::uint64_t now) const;
    // Its row on the page, once the time is up.
    MasterRow Row() const;
    const MasterAddress& Address() const { return master_; }
    // The name was found: Where is its address and port.
    bool Resolved() const { return resolved_; }
    const Endpoint& Where() const { return endpoint_; }

private:
    enum class Phase { Lookup, Asking, Failed };

    void Send(QueryPort& port, std::uint64_t now);
    void Fail(MasterState state);

    MasterAddress master_;
    std::vector<std::string> games_;
    Phase phase_ = Phase::Lookup;
    MasterState state_ = MasterState::NotResolved;
    Endpoint endpoint_;
    bool resolved_ = false;
    bool asked_ = false;
    unsigned tries_ = 0;
    std::uint64_t firstSentAt_ = 0;
    std::uint64_t lastPacketAt_ = 0;
    bool listed_ = false;
    std::size_t ends_ = 0;  // DarkPlaces end marks seen
    MasterCounts counts_;
};

}  // namespace tarnel
