// The check of every favourite; see favourites_check.h.
#include "app/servers/favourites_check.h"

#include <algorithm>

#include "app/startup/server_request_reader.h"
#include "core/text/errors.h"
#include "core/pages/favourites_page.h"
#include "core/servers/ipv4_address.h"

namespace tarnel {

namespace {

// "A few times a second": often enough to watch, rarely enough to cost nothing.
constexpr unsigned kProgressEveryMs = 250;
// Files are read between two looks at the network for a few milliseconds at a time: a slice
// short enough that answers are taken soon, long enough that 4,096 files take few slices.
constexpr unsigned kFileSliceMs = 8;
// A name being looked up is asked after this often.
constexpr unsigned kLookupPollMs = 20;
// Datagrams read after the deadline that came before it; a flood ends the reading sooner.
constexpr int kMaxLateDatagrams = 65536;
constexpr unsigned kMaxLateReadingMs = 200;

bool SameAsciiText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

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
        PortDatagram got = owner_.Wait(owner_.network_.NowMs() + timeoutMs, &server_, false);
        return {got.status, std::move(got.packet), got.receivedAtMs};
    }

private:
    FavouritesCheck& owner_;
    Endpoint server_;
};

class FavouritesCheck::SharingNetwork : public QueryNetwork {
public:
    explicit SharingNetwork(FavouritesCheck& owner) : owner_(owner) {}
    // The name is looked up as the favourites' are, while they are asked.
    QueryConnection Connect(const std::string& host, std::uint16_t port,
                            unsigned timeoutMs) override {
        QueryConnection connection;
        const std::uint64_t until = owner_.network_.NowMs() + timeoutMs;
        owner_.checkedHost_ = SweepTarget{host, port};
        const struct Release {
            FavouritesCheck& owner;
            ~Release() {
                owner.checkedHost_.reset();
                owner.AddFiles(owner.held_);
                owner.held_.clear();
            }
        } release{owner_};
        for (;;) {
            const HostLookup found = owner_.ports_.Lookup(host);
            switch (found.result) {
                case HostLookup::Result::Found: {
                    const Endpoint server{found.address, port};
                    owner_.sweep_->Exclude(server);
                    connection.result = QueryConnection::Result::Connected;
                    connection.socket = std::make_unique<SharedSocket>(owner_, server);
                    connection.address = Ipv4Text(found.address);
                    return connection;
                }
                case HostLookup::Result::Pending:
                    break;
                case HostLookup::Result::UnknownHost:
                    connection.result = QueryConnection::Result::UnknownHost;
                    return connection;
                case HostLookup::Result::TryLater:
                    connection.result = QueryConnection::Result::ResolveTryLater;
                    return connection;
                case HostLookup::Result::Failed:
                    return connection;
            }
            const std::uint64_t now = owner_.network_.NowMs();
            if (now >= until) {
                connection.result = QueryConnection::Result::NotResolved;
                return connection;
            }
            owner_.Wait(std::min<std::uint64_t>(until, now + kLookupPollMs), nullptr, false);
        }
    }
    std::uint64_t NowMs() override { return owner_.network_.NowMs(); }

private:
    FavouritesCheck& owner_;
};

FavouritesCheck::FavouritesCheck(QueryNetwork& network, ServerPorts& ports, Files& files,
                                 const AnsiCodePage& codePage, StatusDisplay& status,
                                 const std::string& serverDir, std::string challenge)
    : network_(network),
      ports_(ports),
      fileSystem_(files),
      codePage_(codePage),
      serverDir_(serverDir),
      status_(status) {
    // Only the directory's list: the files are read while the servers are asked.
    for (const DirectoryEntry& found : ServerFiles(files, serverDir)) {
        if (found.directory) {
            continue;
        }
        if (files_.size() == kMaxFavouritesAsked) {
            ++leftOut_;
            continue;
        }
        files_.push_back({found.name, false, std::nullopt, std::nullopt});
    }
    port_ = ports.OpenPort();
    if (port_) {
        sweep_ = std::make_unique<ServerSweep>(*port_, ports, std::vector<SweepTarget>(),
                                               std::move(challenge));
        sharing_ = std::make_unique<SharingNetwork>(*this);
    }
}

FavouritesCheck::~FavouritesCheck() = default;

void FavouritesCheck::SetLineRate(std::size_t bytesPerSecond) {
    if (sweep_) {
        sweep_->SetLineRate(bytesPerSecond);
    }
}

QueryNetwork& FavouritesCheck::Network() {
    if (sharing_) {
        return *sharing_;
    }
    return network_;
}

void FavouritesCheck::CheckedAnswered() {
    checkedAnswered_ = true;
}

void FavouritesCheck::ReadSomeFiles() {
    std::vector<std::size_t> read;
    const std::uint64_t until = network_.NowMs() + kFileSliceMs;
    for (; read_ < files_.size() && (read.empty() || network_.NowMs() < until); ++read_) {
        File& file = files_[read_];
        file.read = true;
        file.entry = ReadServerEntry(fileSystem_, serverDir_ + file.name, codePage_);
        const std::optional<std::uint16_t> port =
            file.entry ? ParsePort(file.entry->port) : std::nullopt;
        if (checkedHost_ && port == checkedHost_->port &&
            SameAsciiText(file.entry->ip, checkedHost_->host)) {
            held_.push_back(read_);
        } else {
            read.push_back(read_);
        }
    }
    AddFiles(read);
}

void FavouritesCheck::AddFiles(const std::vector<std::size_t>& files) {
    std::vector<SweepTarget> targets;
    for (const std::size_t index : files) {
        File& file = files_[index];
        const std::optional<std::uint16_t> port =
            file.entry ? ParsePort(file.entry->port) : std::nullopt;
        if (port) {
            file.target = sweep_->Count() + targets.size();
            targets.push_back({file.entry->ip, *port});
        }
    }
    if (!targets.empty()) {
        sweep_->Add(std::move(targets));
    }
}

PortDatagram FavouritesCheck::Wait(std::uint64_t until, const Endpoint* checked, bool untilDone) {
    for (;;) {
        const std::uint64_t now = network_.NowMs();
        const bool allRead = read_ == files_.size();
        if (!allRead && now < until) {
            ReadSomeFiles();
        }
        const std::uint64_t next = sweep_->Step(now);
        ShowProgress(now, false);
        if (now >= until || (untilDone && allRead && sweep_->Done())) {
            return {};
        }
        // With files left to read, only a look at what came in before reading on.
        const std::uint64_t wake =
            read_ < files_.size() ? now : std::min({until, next, progressAt_ + kProgressEveryMs});
        PortDatagram got = port_->Receive(wake > now ? unsigned(wake - now) : 0);
        // Everything that came in is taken before anything more is sent.
        for (; got.status != NetStatus::TimedOut; got = port_->Receive(0)) {
            if (checked && got.from == *checked) {
                return got;
            }
            sweep_->Take(got, network_.NowMs());
        }
    }
}

void FavouritesCheck::Finish(std::uint64_t deadlineMs) {
    if (!sweep_) {
        return;
    }
    Wait(deadlineMs, nullptr, true);
    // What came in by the deadline counts, though it is read a moment after.
    const std::uint64_t stop = network_.NowMs() + kMaxLateReadingMs;
    for (int late = 0; late < kMaxLateDatagrams && !sweep_->Done(); ++late) {
        const PortDatagram got = port_->Receive(0);
        if (got.status == NetStatus::TimedOut || network_.NowMs() >= stop) {
            break;
        }
        sweep_->Take(got, deadlineMs);
    }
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

std::vector<FavouriteRow> FavouritesCheck::Rows(const ServerEntry& checkedEntry,
                                                const QueryResult& checked) const {
    FavouriteStatus checkedStatus = AnsweredStatus(checked, DialectName(checked.dialect));
    checkedStatus.state = StateOf(checked.outcome);
    checkedStatus.pingMs = checked.pingMs;
    checkedStatus.pingUnsure = checked.pingFromFirstMs.has_value();
    std::vector<FavouriteRow> rows;
    rows.reserve(files_.size());
    for (const File& file : files_) {
        FavouriteRow row{file.name, file.entry.value_or(ServerEntry()), {}, {}};
        if (!file.read) {
            // The time was up before its file was read.
            row.entry.name = file.name;
            row.status.state = FavouriteState::NotAsked;
        } else if (!file.entry) {
            // No name was read: the file's own stands in for it.
            row.entry.name = file.name;
            row.status.state = FavouriteState::UnreadableFile;
        } else if (!file.target) {
            row.status.state = FavouriteState::BadPort;
        } else if (!sweep_) {
            row.status.state = FavouriteState::NetworkFailed;
        } else if (sweep_->Excluded(*file.target)) {
            row.status = checkedStatus;
            row.checked = row.entry.name == checkedEntry.name && row.entry.ip == checkedEntry.ip &&
                          row.entry.port == checkedEntry.port;
        } else {
            row.status = sweep_->Status(*file.target);
        }
        if (file.target) {
            // Looked up before: a name's answer is kept, a number needs none.
            const HostLookup found = ports_.Lookup(file.entry->ip);
            if (found.result == HostLookup::Result::Found) {
                row.server = Ipv4Text(found.address) + ":" + file.entry->port;
            }
        }
        rows.push_back(std::move(row));
    }
    SortFavourites(rows);
    return rows;
}

}  // namespace tarnel
