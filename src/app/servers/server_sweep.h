// Asks many game servers for their summary only, all at once over one QueryPort: the schedule of
// lookups, paced sends and tries, and the reading of replies by the server they came from. The
// caller owns the wait: it hands every datagram in and calls Step when Step said so.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/pages/favourites_table.h"
#include "core/servers/summary_dialects.h"
#include "platform/query_port.h"

namespace tarnel {

struct SweepTarget {
    std::string host;  // a numeric address or a name
    std::uint16_t port = 0;
    // Bits over SummaryDialects(): the dialects this server is asked in.
    unsigned dialects = kAllSummaryDialects;
};

// Each server is sent its dialects' summary requests up to three times (kSummaryTryWaitsMs) until
// one answers; nothing more is sent to it after an answer or a failure, and its socket leaves the
// wait. Targets with the same address and port are one server, asked once; the excluded one (the
// server a check asks itself) is not asked at all.
//
// At most kMaxInFlight servers are asked at once, each further one starting when another answers
// or gives up: their answers (about kAnswerBytes each) then fit half a second of an 8 Mbit/s line.
// Sends are paced by elapsed time (a token bucket of kPacedSends every kPaceMs, holding at most
// kMaxBurst), so the pace is the same whether the caller's waits end every millisecond or only on
// a 15.6 ms timer tick.
//
// The answers, not the requests, fill a home line: a try goes out only when the answers asked for
// before it (their size learnt from the tries that ended, kFirstAnswerGuessBytes to begin with)
// would wait at most kLineQueueMs in the line's queue (a timer tick where the caller's waits end
// only on ticks), and its wait for an answer starts once the line has carried those, so that a
// request is never repeated while its answer may still be queued. A ping then carries at most
// that wait.
class ServerSweep {
public:
    static constexpr unsigned kPacedSends = 64;
    static constexpr unsigned kPaceMs = 4;
    static constexpr unsigned kMaxBurst = 256;  // a Windows timer tick's worth, and a little more
    static constexpr std::size_t kLineBytesPerSecond = 8'000'000 / 8;
    // A summary with a few players' lines: 2,049 such answers in flight are 500 KB.
    static constexpr std::size_t kAnswerBytes = 244;
    static constexpr std::size_t kMaxInFlight = kLineBytesPerSecond / 2 / kAnswerBytes;
    static constexpr unsigned kLineQueueMs = 2;
    // A Windows timer tick and a little more: the most a slow caller's wait lets queue.
    static constexpr unsigned kMostLineQueueMs = 17;
    // A public server's summary with its players' lines: a try's answer until tries tell.
    static constexpr std::size_t kFirstAnswerGuessBytes = 600;

    ServerSweep(QueryPort& port, ServerPorts& lookups, std::vector<SweepTarget> targets,
                std::string challenge);

    // The rate the answers come down the line at, in bytes a second (kLineBytesPerSecond unless
    // set).
    void SetLineRate(std::size_t bytesPerSecond) { lineRate_ = bytesPerSecond; }
    // More targets, at any time before Finish: they join the schedule behind the others.
    void Add(std::vector<SweepTarget> targets);
    // A server the caller asks itself; targets found at this address and port are left to it.
    void Exclude(const Endpoint& endpoint);
    // Looks up hosts and sends what is due at `now`; returns when something is next due.
    std::uint64_t Step(std::uint64_t now);
    // A packet or a failure the port handed out; one from no server asked is passed over. A
    // ping runs to the datagram's arrival on the port's clock.
    void Take(const PortDatagram& datagram, std::uint64_t now);
    // Every target has its outcome, or is left to the caller.
    bool Done() const { return finished_ == targets_.size(); }
    // When the time is up: every target still without an outcome gets the one it has come to.
    void Finish();

    std::size_t Count() const { return targets_.size(); }
    // Targets whose server answered, each file of one server counted.
    std::size_t Answered() const;
    // True for a target at the excluded address and port.
    bool Excluded(std::size_t target) const;
    const FavouriteStatus& Status(std::size_t target) const;

private:
    // Lookup: its name is being looked up. Queued: waiting for a place among those in flight.
    // Asking: in flight. Collecting: answered, reading the rest of a long answer.
    enum class Phase { Lookup, Queued, Asking, Collecting, Done };
    struct Target {
        SweepTarget where;
        Phase phase = Phase::Lookup;
        Endpoint endpoint;
        bool resolved = false;
        std::size_t sameAs;  // itself, or the target asked for this address and port
        bool excluded = false;
        unsigned tries = 0;
        std::uint64_t sentAt[kSummaryTries] = {};
        unsigned dialectsSent = 0;  // bits over SummaryDialects()
        std::uint64_t dialectSentAt[kSummaryDialectsKnown] = {};
        std::uint64_t dueAt = 0;  // of the next try, or of the end of the last wait
        bool unreadable = false;  // replies came that no dialect could read
        FavouriteStatus status;
        QueryResult collected;  // a long answer's players so far
    };

    void PollLookups(std::uint64_t now);
    void Found(std::size_t index, const Endpoint& endpoint);
    // The try's packets, or 0 when the target has nothing to send now.
    unsigned PacketsOfTry(const Target& target, std::uint64_t now) const;
    void SendTry(std::size_t index, std::uint64_t now);
    void Schedule(std::size_t index, std::uint64_t at);
    void Refill(std::uint64_t now);
    // A try's outcome: the size of its answer, 0 for none.
    void LearnAnswer(std::size_t bytes);
    // Whether the line can take the answers of a try at `now`; if not, when it can.
    bool LineHolds(std::uint64_t now, std::uint64_t& from) const;
    bool Answer(std::size_t index, const PortDatagram& datagram, std::uint64_t at);
    void Collect(std::size_t index, const PortDatagram& datagram);
    // Ends the target's asking; its tries and waits are over, its socket closed.
    void End(std::size_t index, FavouriteState state);
    FavouriteState GaveUp(const Target& target) const;
    std::string TryChallenge(unsigned attempt) const;

    QueryPort& port_;
    ServerPorts& lookups_;
    std::vector<Target> targets_;
    std::string challenge_;
    std::vector<std::size_t> lookingUp_;
    std::uint64_t lookupPollAt_ = 0;
    std::deque<std::size_t> queued_;
    std::set<std::pair<std::uint64_t, std::size_t>> due_;  // in flight, by their next time
    std::map<Endpoint, std::size_t> asked_;
    std::vector<Endpoint> excluded_;
    std::size_t finished_ = 0;
    std::size_t inFlight_ = 0;
    unsigned tokens_ = kMaxBurst;
    std::size_t lineRate_ = kLineBytesPerSecond;
    double lineFreeAt_ = 0;  // when the line has carried every answer asked for, on the clock
    double answerBytes_ = kFirstAnswerGuessBytes;  // a try's answer, learnt as tries end
    std::uint64_t refilledAt_ = 0;
    std::uint64_t steppedAt_ = 0;
    unsigned lineQueueMs_ = kLineQueueMs;
    bool started_ = false;
};

}  // namespace tarnel
