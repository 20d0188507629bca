// The schedule of a many-server summary check; see server_sweep.h.
#include "app/servers/server_sweep.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace tarnel {

namespace {

// A name being looked up is asked after this often.
constexpr unsigned kLookupPollMs = 20;
constexpr unsigned kPacketsPerMs = ServerSweep::kPacedSends / ServerSweep::kPaceMs;
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
// The answer a try brings is an average over the last few dozen tries, those that brought
// nothing (a silent server, a closed port) counted as 0 bytes.
constexpr double kAnswerSizeWeight = 16;

FavouriteState StateOf(NetStatus status) {
    switch (status) {
        case NetStatus::PortUnreachable:
            return FavouriteState::PortClosed;
        case NetStatus::NetworkUnreachable:
            return FavouriteState::NetworkUnreachable;
        default:
            return FavouriteState::NetworkFailed;
    }
}

bool Asks(unsigned dialects, std::size_t d) {
    return (dialects >> d & 1u) != 0;
}

}  // namespace

ServerSweep::ServerSweep(QueryPort& port, ServerPorts& lookups, std::vector<SweepTarget> targets,
                         std::string challenge)
    : port_(port), lookups_(lookups), challenge_(std::move(challenge)) {
    Add(std::move(targets));
}

void ServerSweep::Add(std::vector<SweepTarget> targets) {
    targets_.reserve(targets_.size() + targets.size());
    for (SweepTarget& where : targets) {
        Target target;
        target.where = std::move(where);
        target.sameAs = targets_.size();
        lookingUp_.push_back(targets_.size());
        targets_.push_back(std::move(target));
    }
    // Numeric addresses are found at the next step.
    lookupPollAt_ = 0;
}

void ServerSweep::Exclude(const Endpoint& endpoint) {
    excluded_.push_back(endpoint);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        Target& target = targets_[i];
        if (target.resolved && !target.excluded && target.endpoint == endpoint) {
            // Its socket is now the caller's: it stays open.
            target.excluded = true;
            End(i, FavouriteState::NotAsked);
        }
    }
}

std::uint64_t ServerSweep::Step(std::uint64_t now) {
    if (!started_) {
        started_ = true;
        refilledAt_ = now;
        steppedAt_ = now;
    }
    // Waits that end only on a timer tick wake the sweep a tick apart: the line may then hold a
    // tick's answers, or it would stand idle between ticks.
    lineQueueMs_ =
        unsigned(std::clamp<std::uint64_t>(now - steppedAt_, kLineQueueMs, kMostLineQueueMs));
    steppedAt_ = now;
    PollLookups(now);
    Refill(now);

    unsigned held = 0;             // packets of a try the pace holds back
    std::uint64_t lineFrom = now;  // when the line can take more answers
    while (!due_.empty() && due_.begin()->first <= now) {
        const std::size_t index = due_.begin()->second;
        Target& target = targets_[index];
        if (target.phase == Phase::Collecting) {
            End(index, FavouriteState::Answered);
            continue;
        }
        if (target.tries == kSummaryTries) {
            LearnAnswer(0);
            End(index, GaveUp(target));
            continue;
        }
        const unsigned packets = PacketsOfTry(target, now);
        if (packets > tokens_ || !LineHolds(now, lineFrom)) {
            held = packets;
            break;
        }
        SendTry(index, now);
    }
    while (held == 0 && !queued_.empty() && inFlight_ < kMaxInFlight) {
        const std::size_t index = queued_.front();
        Target& target = targets_[index];
        if (target.phase != Phase::Queued) {
            queued_.pop_front();
            continue;
        }
        const unsigned packets = PacketsOfTry(target, now);
        if (packets > tokens_ || !LineHolds(now, lineFrom)) {
            held = packets;
            break;
        }
        queued_.pop_front();
        target.phase = Phase::Asking;
        ++inFlight_;
        SendTry(index, now);
    }

    std::uint64_t next = due_.empty() ? kNever : due_.begin()->first;
    if (held > 0) {
        const unsigned missing = held > tokens_ ? held - tokens_ : 0;
        next = std::max(now + (missing + kPacketsPerMs - 1) / kPacketsPerMs, lineFrom);
    }
    if (!lookingUp_.empty()) {
        next = std::min(next, std::max(lookupPollAt_, now));
    }
    return next;
}

void ServerSweep::Refill(std::uint64_t now) {
    if (now > refilledAt_) {
        const std::uint64_t earned = (now - refilledAt_) * kPacketsPerMs;
        tokens_ = unsigned(std::min<std::uint64_t>(kMaxBurst, tokens_ + earned));
        refilledAt_ = now;
    }
}

void ServerSweep::LearnAnswer(std::size_t bytes) {
    answerBytes_ += (double(bytes) - answerBytes_) / kAnswerSizeWeight;
}

bool ServerSweep::LineHolds(std::uint64_t now, std::uint64_t& from) const {
    const double queuedMs = lineFreeAt_ - double(now);
    if (queuedMs <= lineQueueMs_) {
        return true;
    }
    from = now + std::max<std::uint64_t>(1, std::uint64_t(queuedMs - lineQueueMs_ + 0.999));
    return false;
}

void ServerSweep::PollLookups(std::uint64_t now) {
    if (lookingUp_.empty() || now < lookupPollAt_) {
        return;
    }
    lookupPollAt_ = now + kLookupPollMs;
    std::vector<std::size_t> still;
    for (const std::size_t index : lookingUp_) {
        const HostLookup found = lookups_.Lookup(targets_[index].where.host);
        switch (found.result) {
            case HostLookup::Result::Found:
                Found(index, {found.address, targets_[index].where.port});
                break;
            case HostLookup::Result::Pending:
                still.push_back(index);
                break;
            case HostLookup::Result::UnknownHost:
                End(index, FavouriteState::UnknownHost);
                break;
            case HostLookup::Result::TryLater:
            case HostLookup::Result::Failed:
                End(index, FavouriteState::NetworkFailed);
                break;
        }
    }
    lookingUp_ = std::move(still);
}

void ServerSweep::Found(std::size_t index, const Endpoint& endpoint) {
    Target& target = targets_[index];
    target.endpoint = endpoint;
    target.resolved = true;
    if (std::find(excluded_.begin(), excluded_.end(), endpoint) != excluded_.end()) {
        target.excluded = true;
        End(index, FavouriteState::NotAsked);
        return;
    }
    const auto [known, added] = asked_.emplace(endpoint, index);
    if (!added) {
        // Asked once for all its server files: a second request within a second is a flood.
        target.sameAs = known->second;
        End(index, FavouriteState::NotAsked);
        return;
    }
    if ((target.where.dialects & ((1u << kSummaryDialectsKnown) - 1)) == 0) {
        End(index, FavouriteState::NotAsked);
        return;
    }
    target.phase = Phase::Queued;
    queued_.push_back(index);
}

unsigned ServerSweep::PacketsOfTry(const Target& target, std::uint64_t now) const {
    unsigned packets = 0;
    for (std::size_t d = 0; d < SummaryDialectCount(); ++d) {
        const bool again = (target.dialectsSent >> d & 1u) != 0;
        if (Asks(target.where.dialects, d) && !(again && SummaryDialects()[d].oncePerSecond &&
                                                now < target.dialectSentAt[d] + kOncePerSecondMs)) {
            ++packets;
        }
    }
    return packets;
}

std::string ServerSweep::TryChallenge(unsigned attempt) const {
    return challenge_ + char('a' + attempt);
}

void ServerSweep::SendTry(std::size_t index, std::uint64_t now) {
    Target& target = targets_[index];
    if (target.tries > 0) {
        LearnAnswer(0);
    }
    const std::string challenge = TryChallenge(target.tries);
    // Timed from the port's own clock, as the answer will be.
    const std::uint64_t sentAt = port_.NowMs();
    for (std::size_t d = 0; d < SummaryDialectCount(); ++d) {
        const bool again = (target.dialectsSent >> d & 1u) != 0;
        const SummaryDialect& dialect = SummaryDialects()[d];
        if (!Asks(target.where.dialects, d) ||
            (again && dialect.oncePerSecond && now < target.dialectSentAt[d] + kOncePerSecondMs)) {
            continue;
        }
        const NetStatus sent = port_.SendTo(target.endpoint, dialect.request(challenge));
        tokens_ -= tokens_ > 0 ? 1 : 0;
        if (sent != NetStatus::Ok) {
            End(index, StateOf(sent));
            return;
        }
        target.dialectsSent |= 1u << d;
        target.dialectSentAt[d] = now;
    }
    target.sentAt[target.tries] = sentAt;
    // The wait starts once the line has carried the answers asked for before this one.
    const double aheadMs = std::max(0.0, lineFreeAt_ - double(now));
    lineFreeAt_ = double(now) + aheadMs + answerBytes_ * 1000 / double(lineRate_);
    Schedule(index, now + std::uint64_t(aheadMs) + kSummaryTryWaitsMs[target.tries]);
    ++target.tries;
}

void ServerSweep::Take(const PortDatagram& datagram, std::uint64_t now) {
    if (datagram.status == NetStatus::TimedOut) {
        return;
    }
    const auto found = asked_.find(datagram.from);
    if (found == asked_.end()) {
        return;
    }
    const std::size_t index = found->second;
    Target& target = targets_[index];
    if (target.phase == Phase::Collecting) {
        Collect(index, datagram);
        return;
    }
    // Before the first try nothing can be an answer; after the outcome nothing changes it.
    if (target.phase != Phase::Asking || target.tries == 0) {
        return;
    }
    if (datagram.status != NetStatus::Ok) {
        LearnAnswer(0);
        End(index, StateOf(datagram.status));
        return;
    }
    if (!Answer(index, datagram, datagram.receivedAtMs != 0 ? datagram.receivedAtMs : now)) {
        target.unreadable = true;
    }
}

bool ServerSweep::Answer(std::size_t index, const PortDatagram& datagram, std::uint64_t at) {
    Target& target = targets_[index];
    for (std::size_t d = 0; d < SummaryDialectCount(); ++d) {
        if (!Asks(target.where.dialects, d)) {
            continue;
        }
        const SummaryDialect& dialect = SummaryDialects()[d];
        SummaryReply reply = dialect.summary(datagram.packet);
        if (!reply.read) {
            continue;
        }
        // An echoed challenge names the try answered; one this sweep never sent is no answer.
        unsigned answered = target.tries - 1;
        bool sure = target.tries == 1;
        if (reply.challenge) {
            unsigned attempt = 0;
            while (attempt < target.tries && TryChallenge(attempt) != *reply.challenge) {
                ++attempt;
            }
            if (attempt == target.tries) {
                continue;
            }
            answered = attempt;
            sure = true;
        }
        LearnAnswer(datagram.packet.size());
        FavouriteStatus& status = target.status;
        status = AnsweredStatus(reply.result, DialectName(dialect.dialect));
        status.pingMs = unsigned(at > target.sentAt[answered] ? at - target.sentAt[answered] : 0);
        status.pingUnsure = !sure;
        status.state = FavouriteState::Answered;
        // A long answer goes on in further packets until the try's wait ends.
        if (dialect.dialect == Dialect::QuakeWorld &&
            datagram.packet.size() >= kShortestFullPacket) {
            target.collected = std::move(reply.result);
            target.phase = Phase::Collecting;
            --inFlight_;
            return true;
        }
        End(index, FavouriteState::Answered);
        return true;
    }
    return false;
}

void ServerSweep::Collect(std::size_t index, const PortDatagram& datagram) {
    Target& target = targets_[index];
    if (datagram.status != NetStatus::Ok) {
        End(index, FavouriteState::Answered);
        return;
    }
    if (AddSummaryPlayers(Dialect::QuakeWorld, datagram.packet, target.collected)) {
        FavouriteStatus& status = target.status;
        FavouriteStatus more = AnsweredStatus(target.collected, status.dialect);
        status.server.players = more.server.players;
        status.facts = std::move(more.facts);
        status.players = std::move(more.players);
        if (datagram.packet.size() < kShortestFullPacket) {
            End(index, FavouriteState::Answered);
        }
    }
}

void ServerSweep::Schedule(std::size_t index, std::uint64_t at) {
    Target& target = targets_[index];
    due_.erase({target.dueAt, index});
    target.dueAt = at;
    due_.insert({at, index});
}

void ServerSweep::End(std::size_t index, FavouriteState state) {
    Target& target = targets_[index];
    if (target.phase == Phase::Done) {
        return;
    }
    if (target.phase == Phase::Asking || target.phase == Phase::Collecting) {
        due_.erase({target.dueAt, index});
        if (!target.excluded) {
            port_.Close(target.endpoint);
        }
        if (target.phase == Phase::Asking) {
            --inFlight_;
        }
    }
    target.phase = Phase::Done;
    target.status.state = state;
    target.collected = {};
    ++finished_;
}

FavouriteState ServerSweep::GaveUp(const Target& target) const {
    if (target.tries == 0) {
        return FavouriteState::NotAsked;
    }
    return target.unreadable ? FavouriteState::UnreadableReply : FavouriteState::NoAnswer;
}

void ServerSweep::Finish() {
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        const Target& target = targets_[i];
        switch (target.phase) {
            case Phase::Lookup:
                End(i, FavouriteState::NotResolved);
                break;
            case Phase::Queued:
                End(i, FavouriteState::NotAsked);
                break;
            case Phase::Asking:
                End(i, GaveUp(target));
                break;
            case Phase::Collecting:
                End(i, FavouriteState::Answered);
                break;
            case Phase::Done:
                break;
        }
    }
    lookingUp_.clear();
    queued_.clear();
}

std::size_t ServerSweep::Answered() const {
    std::size_t answered = 0;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        answered += Status(i).state == FavouriteState::Answered ? 1 : 0;
    }
    return answered;
}

bool ServerSweep::Excluded(std::size_t target) const {
    return targets_[target].excluded || targets_[targets_[target].sameAs].excluded;
}

const FavouriteStatus& ServerSweep::Status(std::size_t target) const {
    return targets_[targets_[target].sameAs].status;
}

}  // namespace tarnel
