// One master server asked for its list: its name looked up, its request sent (once more when
// nothing came), its reply packets read within the byte limit and merged into the found servers.
// A list is over at its end mark (DarkPlaces) or when the road's time is up: a slow line's packets
// may come seconds apart.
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

    // Looks the name up; returns when to look again.
    std::uint64_t LookUp(ServerPorts& lookups, std::uint64_t now);
    // Found at the address and port another master is asked at: that one's list is this one's.
    void SameAs(const MasterQuery& asking);
    // Sends what is due at `now`; returns when something is next due.
    std::uint64_t Ask(QueryPort& port, std::uint64_t now);
    // Whether the datagram is this master's: from the address and port it was asked at.
    bool From(const Endpoint& endpoint) const { return Asked() && endpoint == endpoint_; }
    // A datagram from the master; returns the servers new to `found`, as number `index` listed
    // them.
    std::vector<MasterEntry> Take(const PortDatagram& datagram, std::size_t index,
                                  FoundServers& found);
    // A datagram from the master that came after the time was up: counted, not read.
    void TooLate() { ++counts_.late; }
    // The list is complete (its end mark, or the byte limit), or nothing can come.
    bool Done() const;
    // Its row on the page, once the time is up.
    MasterRow Row() const;
    const MasterAddress& Address() const { return master_; }
    // The name was found: Where is its address and port.
    bool Resolved() const { return resolved_; }
    const Endpoint& Where() const { return endpoint_; }
    // Its request went out: it, not another master at its address, is the one asked there.
    bool Asked() const { return asked_ && phase_ != Phase::SameAs; }

private:
    enum class Phase { Lookup, Asking, SameAs, Failed };

    void Send(QueryPort& port, std::uint64_t now);
    void Fail(MasterState state);

    MasterAddress master_;
    std::vector<std::string> games_;
    Phase phase_ = Phase::Lookup;
    MasterState state_ = MasterState::NotResolved;
    Endpoint endpoint_;
    std::string sameAs_;  // the other master's entry, as the setting writes it
    bool resolved_ = false;
    bool asked_ = false;
    unsigned tries_ = 0;
    std::uint64_t firstSentAt_ = 0;
    bool heard_ = false;
    bool listed_ = false;
    std::size_t ends_ = 0;  // DarkPlaces end marks seen
    MasterCounts counts_;
};

}  // namespace tarnel
