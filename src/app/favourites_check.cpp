// The check of every favourite; see favourites_check.h.
#include "app/favourites_check.h"

#include <algorithm>

#include "app/server_request_reader.h"
#include "core/errors.h"
#include "core/favourites_page.h"
#include "core/ipv4_address.h"

namespace tarnel {

namespace {

// "A few times a second": often enough to watch, rarely enough to cost nothing.
constexpr unsigned kProgressEveryMs = 250;

std::vector<DirectoryEntry> ServerFiles(Files& files, const std::string& serverDir) {
    try {
        return files.List(serverDir + kServerFilePattern);
    } catch (const IoError&) {
        return {};
    }
}

}  // namespace

class FavouritesCheck::SharedSocket : public QuerySocket {
public:
    SharedSocket(FavouritesCheck& owner, const Endpoint& server) : owner_(owner), server_(server) {}
    NetStatus Send(std::string_view packet) override {
        return owner_.port_->SendTo(server_, packet);
    }
    Datagram Receive(unsigned timeoutMs) override {
        PortDatagram got = owner_.Wait(owner_.network_.NowMs() + timeoutMs, &server_);
        return {got.status, std::move(got.packet)};
    }

private:
    FavouritesCheck& owner_;
    Endpoint server_;
};

class FavouritesCheck::SharingNetwork : public QueryNetwork {
public:
    explicit SharingNetwork(FavouritesCheck& owner) : owner_(owner) {}
    // The system resolves and refuses as it does for any query; only the socket is swapped.
    QueryConnection Connect(const std::string& host, std::uint16_t port,
                            unsigned timeoutMs) override {
        QueryConnection connection = owner_.network_.Connect(host, port, timeoutMs);
        const std::optional<std::uint32_t> address = ParseIpv4(connection.address);
        if (connection.result == QueryConnection::Result::Connected && address) {
            const Endpoint server{*address, port};
            owner_.sweep_->Exclude(server);
            connection.socket = std::make_unique<SharedSocket>(owner_, server);
        }
        return connection;
    }
    std::uint64_t NowMs() override { return owner_.network_.NowMs(); }

private:
    FavouritesCheck& owner_;
};

FavouritesCheck::FavouritesCheck(QueryNetwork& network, ServerPorts& ports, Files& files,
                                 const AnsiCodePage& codePage, StatusDisplay& status,
                                 const std::string& serverDir, std::string challenge)
    : network_(network), status_(status) {
    std::vector<SweepTarget> targets;
    for (const DirectoryEntry& found : ServerFiles(files, serverDir)) {
        if (found.directory) {
            continue;
        }
        if (files_.size() == kMaxFavouritesAsked) {
            ++leftOut_;
            continue;
        }
        File file{found.name, ReadServerEntry(files, serverDir + found.name, codePage),
                  std::nullopt};
        if (file.entry) {
            if (const auto port = ParsePort(file.entry->port)) {
                file.target = targets.size();
                targets.push_back({file.entry->ip, *port});
            }
        }
        files_.push_back(std::move(file));
    }
    port_ = ports.OpenPort();
    if (port_) {
        sweep_ =
            std::make_unique<ServerSweep>(*port_, ports, std::move(targets), std::move(challenge));
        sharing_ = std::make_unique<SharingNetwork>(*this);
    }
}

FavouritesCheck::~FavouritesCheck() = default;

QueryNetwork& FavouritesCheck::Network() {
    if (sharing_) {
        return *sharing_;
    }
    return network_;
}

void FavouritesCheck::CheckedAnswered() {
    checkedAnswered_ = true;
}

PortDatagram FavouritesCheck::Wait(std::uint64_t until, const Endpoint* checked) {
    for (;;) {
        const std::uint64_t now = network_.NowMs();
        const std::uint64_t next = sweep_->Step(now);
        ShowProgress(now, false);
        if (now >= until || (!checked && sweep_->Done())) {
            return {};
        }
        const std::uint64_t wake = std::min({until, next, progressAt_ + kProgressEveryMs});
        PortDatagram got = port_->Receive(wake > now ? unsigned(wake - now) : 0);
        if (got.status == NetStatus::TimedOut) {
            continue;
        }
        if (checked && got.from == *checked) {
            return got;
        }
        sweep_->Take(got, network_.NowMs());
    }
}

void FavouritesCheck::Finish(std::uint64_t deadlineMs) {
    if (!sweep_) {
        return;
    }
    Wait(deadlineMs, nullptr);
    sweep_->Finish();
    ShowProgress(network_.NowMs(), true);
}

void FavouritesCheck::ShowProgress(std::uint64_t now, bool now_or_never) {
    if (!now_or_never && now < progressAt_ + kProgressEveryMs) {
        return;
    }
    progressAt_ = now;
    std::size_t answered = 0;
    for (const File& file : files_) {
        if (file.target && (sweep_->Excluded(*file.target)
                                ? checkedAnswered_
                                : sweep_->Status(*file.target).state == FavouriteState::Answered)) {
            ++answered;
        }
    }
    status_.SetProgress(FavouritesProgress(answered, files_.size()));
    status_.ProcessMessages();
}

std::vector<FavouriteRow> FavouritesCheck::Rows(const QueryResult& checked) const {
    FavouriteStatus checkedStatus;
    checkedStatus.state = StateOf(checked.outcome);
    checkedStatus.server = checked.server;
    checkedStatus.dialect = DialectName(checked.dialect);
    checkedStatus.pingMs = checked.pingMs;
    std::vector<FavouriteRow> rows;
    rows.reserve(files_.size());
    for (const File& file : files_) {
        FavouriteRow row{file.name, file.entry.value_or(ServerEntry()), {}};
        if (!file.entry) {
            // No name was read: the file's own stands in for it.
            row.entry.name = file.name;
            row.status.state = FavouriteState::UnreadableFile;
        } else if (!file.target) {
            row.status.state = FavouriteState::BadPort;
        } else if (!sweep_) {
            row.status.state = FavouriteState::NetworkFailed;
        } else if (sweep_->Excluded(*file.target)) {
            row.status = checkedStatus;
        } else {
            row.status = sweep_->Status(*file.target);
        }
        rows.push_back(std::move(row));
    }
    SortFavourites(rows);
    return rows;
}

}  // namespace tarnel
