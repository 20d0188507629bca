// Asks many game servers for their summary only, all at once over one QueryPort: the schedule of
// lookups, paced sends and tries, and the reading of replies by the server they came from. The
// caller owns the wait: it hands every datagram in and calls Step when Step said so.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/favourites_table.h"
#include "core/summary_dialects.h"
#include "platform/query_port.h"

namespace tarnel {

struct SweepTarget {
    std::string host;  // a numeric address or a name
    std::uint16_t port = 0;
    // The dialects it is asked in, a set of the summary dialects' bits.
    unsigned dialects = kAllSummaryDialects;
};

// Each server is sent every dialect's summary request up to three times (waits of 0.5, 0.5 and
// 1 s) until one answers; nothing more is sent to it after an answer or a failure. Targets with
// the same address and port are one server, asked once; the excluded one (the server a check asks
// itself) is not asked at all. At most kPacedSends packets leave in any kPaceMs, so that a burst
// of replies fits a receive buffer.
class ServerSweep {
public:
    static constexpr unsigned kPacedSends = 64;
    static constexpr unsigned kPaceMs = 4;

    ServerSweep(QueryPort& port, ServerPorts& lookups, std::vector<SweepTarget> targets,
                std::string challenge);

    // More servers to ask, any time before Finish: they join the schedule at the next Step.
    void Add(std::vector<SweepTarget> targets);
    // A server the caller asks itself; targets found at this address and port are left to it.
    void Exclude(const Endpoint& endpoint);
    // Looks up hosts and sends what is due at `now`; returns when something is next due.
    std::uint64_t Step(std::uint64_t now);
    // A packet or a failure the port handed out at `now`; one from no server asked is passed over.
    void Take(const PortDatagram& datagram, std::uint64_t now);
    // Every target has its outcome, or is left to the caller.
    bool Done() const { return finished_ == targets_.size(); }
    // When the time is up: every target still without an outcome gets the one it has come to.
    void Finish();

    std::size_t Count() const { return targets_.size(); }
    std::size_t Answered() const;
    // True for a target at the excluded address and port.
    bool Excluded(std::size_t target) const;
    const FavouriteStatus& Status(std::size_t target) const;

private:
    enum class Phase { Lookup, Asking, Done };
    struct Target {
        SweepTarget where;
        Phase phase = Phase::Lookup;
        Endpoint endpoint;
        std::size_t sameAs;  // itself, or the target asked for this address and port
        bool excluded = false;
        unsigned tries = 0;
        std::uint64_t sentAt = 0;  // of the latest try
        std::uint64_t dueAt = 0;   // of the next try, or of the end of the last wait
        bool unreadable = false;   // replies came that no dialect could read
        FavouriteStatus status;
    };

    void LookUp(std::size_t index, std::uint64_t now);
    void Found(std::size_t index, const Endpoint& endpoint, std::uint64_t now);
    // False when the pace allows no more sends before its next slice.
    bool SendTry(std::size_t index, std::uint64_t now);
    void Schedule(std::size_t index, std::uint64_t at);
    // Ends the target's asking; its tries and waits are over.
    void End(std::size_t index, FavouriteState state);
    FavouriteState GaveUp(const Target& target) const;

    QueryPort& port_;
    ServerPorts& lookups_;
    std::vector<Target> targets_;
    std::string challenge_;
    std::vector<std::size_t> lookingUp_;
    std::set<std::pair<std::uint64_t, std::size_t>> due_;  // asking targets by their next time
    std::map<Endpoint, std::size_t> asked_;
    std::vector<Endpoint> excluded_;
    std::size_t finished_ = 0;
    std::uint64_t paceStart_ = 0;
    unsigned paceSent_ = 0;
};

}  // namespace tarnel
