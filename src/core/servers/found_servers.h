// The servers the masters list, merged into one list: which entries a master may give at all,
// one server per address and port, a bound on ports per address and on servers in all, and the
// count of what each master gave and what was left out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/servers/master_reply.h"

namespace tarnel {

// A find asks at most this many servers, the first ones listed.
inline constexpr std::size_t kMaxFoundServers = 4096;
// More ports than this on one address is a master sending the user's packets at one host.
inline constexpr std::size_t kMaxPortsPerAddress = 16;

enum class EntryVerdict {
    Kept,
    Reserved,  // 0.0.0.0/8, multicast, reserved and broadcast: no server is there
    Local,     // loopback, private or link-local, from a master that is not itself at one
    BadPort,   // port 0
};

// 127/8, 10/8, 172.16/12, 192.168/16 and 169.254/16.
bool IsLocalAddress(std::uint32_t address);

// Whether a server a master at `masterAddress` lists may be asked.
EntryVerdict JudgeEntry(const MasterEntry& entry, std::uint32_t masterAddress);

// What one master's replies came to.
struct MasterCounts {
    std::size_t entries = 0;     // every entry read
    std::size_t added = 0;       // new to the list
    std::size_t repeated = 0;    // listed already, by this master or another
    std::size_t reserved = 0;    // EntryVerdict::Reserved
    std::size_t local = 0;       // EntryVerdict::Local
    std::size_t badPort = 0;     // EntryVerdict::BadPort
    std::size_t manyPorts = 0;   // past kMaxPortsPerAddress on their address
    std::size_t overLimit = 0;   // past kMaxFoundServers
    std::size_t cutBytes = 0;    // bytes that made no whole entry
    std::size_t unreadable = 0;  // packets that were no list of the master's kind
    std::size_t bytes = 0;       // of every packet taken
    bool capped = false;         // packets past the master's byte limit were dropped
    std::size_t late = 0;        // packets that came after the time was up, left unread

    std::size_t LeftOut() const { return reserved + local + badPort + manyPorts + overLimit; }
};

struct FoundServer {
    MasterEntry where;
    std::size_t master;  // the first master that listed it
};

class FoundServers {
public:
    // Entries naming this address and port are no server (a master listing itself or another
    // master) and are counted as repeated.
    void Skip(const MasterEntry& endpoint) { known_.insert(endpoint); }
    // Judges the entries of master number `master` (at `masterAddress`), counts them and keeps
    // the new ones; returns those, in the master's order.
    std::vector<MasterEntry> Add(const std::vector<MasterEntry>& entries, std::size_t master,
                                 std::uint32_t masterAddress, MasterCounts& counts);
    const std::vector<FoundServer>& Servers() const { return servers_; }

private:
    std::vector<FoundServer> servers_;
    std::set<MasterEntry> known_;
    std::map<std::uint32_t, std::size_t> portsAt_;
};

}  // namespace tarnel
