// The schedule of a many-server summary check; see server_sweep.h.
#include "app/server_sweep.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/summary_dialects.h"

namespace tarnel {

namespace {

// The check's own three tries: the last one's wait ends 2 s after the first was sent.
constexpr unsigned kTryWaitsMs[] = {500, 500, 1000};
constexpr unsigned kTries = unsigned(std::size(kTryWaitsMs));
// A name being looked up is asked after this often.
constexpr unsigned kLookupPollMs = 20;
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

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
}

void ServerSweep::Exclude(const Endpoint& endpoint) {
    excluded_.push_back(endpoint);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        Target& target = targets_[i];
        if (target.phase != Phase::Lookup && !target.excluded && target.endpoint == endpoint) {
            End(i, FavouriteState::NotAsked);
            target.excluded = true;
        }
    }
}

std::uint64_t ServerSweep::Step(std::uint64_t now) {
    std::vector<std::size_t> still;
    for (const std::size_t index : lookingUp_) {
        LookUp(index, now);
        if (targets_[index].phase == Phase::Lookup) {
            still.push_back(index);
        }
    }
    lookingUp_ = std::move(still);

    if (now >= paceStart_ + kPaceMs) {
        paceStart_ = now;
        paceSent_ = 0;
    }
    bool paced = false;
    while (!due_.empty() && due_.begin()->first <= now) {
        const std::size_t index = due_.begin()->second;
        Target& target = targets_[index];
        if (target.tries == kTries) {
            End(index, GaveUp(target));
            continue;
        }
        if (!SendTry(index, now)) {
            paced = true;
            break;
        }
    }

    // Held back by the pace, the next sends are due when its slice ends.
    std::uint64_t next = paced ? paceStart_ + kPaceMs : due_.empty() ? kNever : due_.begin()->first;
    if (!lookingUp_.empty()) {
        next = std::min(next, now + kLookupPollMs);
    }
    return next;
}

void ServerSweep::LookUp(std::size_t index, std::uint64_t now) {
    const HostLookup found = lookups_.Lookup(targets_[index].where.host);
    switch (found.result) {
        case HostLookup::Result::Found:
            Found(index, {found.address, targets_[index].where.port}, now);
            break;
        case HostLookup::Result::Pending:
            break;
        case HostLookup::Result::UnknownHost:
            End(index, FavouriteState::UnknownHost);
            break;
        case HostLookup::Result::Failed:
            End(index, FavouriteState::NetworkFailed);
            break;
    }
}

void ServerSweep::Found(std::size_t index, const Endpoint& endpoint, std::uint64_t now) {
    Target& target = targets_[index];
    target.endpoint = endpoint;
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
    target.phase = Phase::Asking;
    Schedule(index, now);
}

bool ServerSweep::SendTry(std::size_t index, std::uint64_t now) {
    Target& target = targets_[index];
    const unsigned dialects = target.where.dialects;
    if (paceSent_ + SummaryDialectsIn(dialects) > kPacedSends && paceSent_ > 0) {
        return false;
    }
    for (std::size_t d = 0; d < SummaryDialectCount(); ++d) {
        if (!((dialects >> d) & 1u)) {
            continue;
        }
        const NetStatus sent =
            port_.SendTo(target.endpoint, SummaryDialects()[d].request(challenge_));
        ++paceSent_;
        if (sent != NetStatus::Ok) {
            End(index, StateOf(sent));
            return true;
        }
    }
    target.sentAt = now;
    Schedule(index, now + kTryWaitsMs[target.tries]);
    ++target.tries;
    return true;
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
    // Before the first try nothing can be an answer; after the outcome nothing changes it.
    if (target.phase != Phase::Asking || target.tries == 0) {
        return;
    }
    if (datagram.status != NetStatus::Ok) {
        End(index, StateOf(datagram.status));
        return;
    }
    for (std::size_t d = 0; d < SummaryDialectCount(); ++d) {
        const SummaryDialect& dialect = SummaryDialects()[d];
        if (!((target.where.dialects >> d) & 1u)) {
            continue;
        }
        if (auto server = dialect.summary(datagram.packet, challenge_)) {
            target.status.server = std::move(*server);
            target.status.dialect = DialectName(dialect.dialect);
            target.status.pingMs = unsigned(now - target.sentAt);
            End(index, FavouriteState::Answered);
            return;
        }
    }
    target.unreadable = true;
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
    if (target.phase == Phase::Asking) {
        due_.erase({target.dueAt, index});
    }
    target.phase = Phase::Done;
    target.status.state = state;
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
        if (target.phase == Phase::Lookup) {
            End(i, FavouriteState::NotResolved);
        } else if (target.phase == Phase::Asking) {
            End(i, GaveUp(target));
        }
    }
    lookingUp_.clear();
}

std::size_t ServerSweep::Answered() const {
    std::size_t answered = 0;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        answered += Status(i).state == FavouriteState::Answered ? 1 : 0;
    }
    return answered;
}

bool ServerSweep::Excluded(std::size_t target) const {
    return targets_[target].excluded;
}

const FavouriteStatus& ServerSweep::Status(std::size_t target) const {
    return targets_[targets_[target].sameAs].status;
}

}  // namespace tarnel
