// One master server asked for its list; see master_query.h.
#include "app/servers/master_query.h"

#include <algorithm>
#include <limits>

#include "core/servers/ipv4_address.h"

namespace tarnel {

namespace {

// A second try when nothing came from the first.
constexpr unsigned kRetryMs = 1000;
// With nothing by then, the master is taken to be silent (a late list is still read).
constexpr unsigned kSilentAfterMs = 2000;
// A QuakeWorld list has no end mark: this long without a packet ends it.
constexpr unsigned kQuietMs = 500;
constexpr unsigned kLookupPollMs = 20;
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

MasterState StateOf(NetStatus status) {
    switch (status) {
        case NetStatus::PortUnreachable:
            return MasterState::PortClosed;
        case NetStatus::NetworkUnreachable:
            return MasterState::NetworkUnreachable;
        default:
            return MasterState::Failed;
    }
}

}  // namespace

std::uint64_t MasterQuery::Step(QueryPort& port, ServerPorts& lookups, std::uint64_t now) {
    if (phase_ == Phase::Lookup) {
        const HostLookup found = lookups.Lookup(master_.host);
        switch (found.result) {
            case HostLookup::Result::Pending:
                return now + kLookupPollMs;
            case HostLookup::Result::UnknownHost:
                Fail(MasterState::UnknownHost);
                return kNever;
            case HostLookup::Result::TryLater:
                Fail(MasterState::NameServiceDown);
                return kNever;
            case HostLookup::Result::Failed:
                Fail(MasterState::Failed);
                return kNever;
            case HostLookup::Result::Found:
                endpoint_ = {found.address, master_.port};
                resolved_ = true;
                phase_ = Phase::Asking;
                state_ = MasterState::NoAnswer;
                break;
        }
    }
    if (phase_ != Phase::Asking) {
        return kNever;
    }
    if (tries_ == 0 || (tries_ == 1 && !lastPacketAt_ && now >= firstSentAt_ + kRetryMs)) {
        Send(port, now);
    }
    if (phase_ != Phase::Asking) {
        return kNever;
    }
    return tries_ == 1 && !lastPacketAt_ ? firstSentAt_ + kRetryMs : kNever;
}

void MasterQuery::Send(QueryPort& port, std::uint64_t now) {
    std::vector<std::string> requests;
    if (master_.kind == MasterKind::QuakeWorld) {
        requests.push_back(QuakeWorldMasterRequest());
    } else {
        for (const std::string& game : games_) {
            requests.push_back(DarkPlacesMasterRequest(game));
        }
    }
    asked_ = true;
    if (tries_++ == 0) {
        firstSentAt_ = now;
    }
    for (const std::string& request : requests) {
        const NetStatus sent = port.SendTo(endpoint_, request);
        if (sent != NetStatus::Ok) {
            Fail(StateOf(sent));
            return;
        }
    }
}

void MasterQuery::Fail(MasterState state) {
    phase_ = Phase::Failed;
    if (!listed_) {
        state_ = state;
    }
}

std::vector<MasterEntry> MasterQuery::Take(const PortDatagram& datagram, std::uint64_t now,
                                           std::size_t index, FoundServers& found) {
    if (datagram.status != NetStatus::Ok) {
        Fail(StateOf(datagram.status));
        return {};
    }
    lastPacketAt_ = now;
    if (counts_.capped || counts_.bytes + datagram.packet.size() > kMaxMasterBytes) {
        counts_.capped = true;
        return {};
    }
    counts_.bytes += datagram.packet.size();
    const MasterReply reply = master_.kind == MasterKind::QuakeWorld
                                  ? ReadQuakeWorldMasterReply(datagram.packet)
                                  : ReadDarkPlacesMasterReply(datagram.packet);
    if (!reply.read) {
        ++counts_.unreadable;
        if (!listed_) {
            state_ = MasterState::Unreadable;
        }
        return {};
    }
    listed_ = true;
    state_ = MasterState::Listed;
    counts_.cutBytes += reply.cutBytes;
    ends_ += reply.end ? 1 : 0;
    return found.Add(reply.entries, index, endpoint_.address, counts_);
}

bool MasterQuery::Done(std::uint64_t now) const {
    if (phase_ == Phase::Failed) {
        return true;
    }
    if (phase_ == Phase::Lookup || tries_ == 0) {
        return false;
    }
    if (counts_.capped) {
        return true;
    }
    if (master_.kind == MasterKind::DarkPlaces && ends_ >= games_.size()) {
        return true;
    }
    if (lastPacketAt_) {
        return now >= lastPacketAt_ + kQuietMs;
    }
    return now >= firstSentAt_ + kSilentAfterMs;
}

MasterRow MasterQuery::Row() const {
    MasterRow row;
    row.master = master_;
    if (resolved_) {
        row.address = Ipv4Text(endpoint_.address);
    }
    row.state = state_;
    row.counts = counts_;
    return row;
}

}  // namespace tarnel
