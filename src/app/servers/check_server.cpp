// The check road; see check_server.h.
#include "app/servers/check_server.h"

#include <optional>

#include "app/servers/favourites_check.h"
#include "app/seen/known_servers_file.h"
#include "app/servers/server_query.h"
#include "core/seen/known_answers.h"
#include "core/pages/friends_playing.h"
#include "core/pages/page_filter.h"
#include "core/pages/status_page.h"
#include "core/text/unicode.h"
#include "platform/replace_file.h"

namespace tarnel {

namespace {

// The checked server's details stay under 1 MB; the whole page under 4 MB.
constexpr std::size_t kMaxTableBytes = 3 * 1024 * 1024;

// Printable and different from one check to the next, for dialects that echo a challenge.
std::string Challenge(std::uint64_t nowMs) {
    return "tarnel" + std::to_string(nowMs % 1000000007u);
}

void WriteStatusPage(const std::string& serverDir, const std::string& text, Files& files) {
    // Copies of the program checking together take turns on the shared temporary file.
    const auto lock = files.Lock(serverDir + kStatusPageName);
    ReplaceFileBytes(files, serverDir + kStatusPageName, text);
}

void KeepCheckAnswers(const std::string& path, const ServerEntry& entry, const QueryResult& result,
                      const std::vector<FavouriteRow>& rows, std::int64_t now, Files& files) {
    if (path.empty()) {
        return;
    }
    std::vector<KnownServer> known = KnownFromFavourites(rows, now);
    if (const std::optional<KnownServer> checked = KnownFromCheck(entry, result, now)) {
        known.push_back(*checked);
    }
    KeepKnownServers(files, path, known);
}

}  // namespace

unsigned CheckServer(const ServerEntry& entry, const CheckPlaces& places, CheckServices services,
                     unsigned budgetMs) {
    QueryNetwork& network = services.network;
    StatusDisplay& status = services.status;
    const std::uint64_t deadline = network.NowMs() + budgetMs;
    status.SetStatus(CheckingStatus(entry.ip, entry.port));
    status.ProcessMessages();

    std::optional<FavouritesCheck> favourites;
    if (services.ports) {
        favourites.emplace(network, *services.ports, services.files, *services.codePage, status,
                           places.serverDir, Challenge(network.NowMs()));
        favourites->SetLineRate(places.lineBytesPerSecond);
    }
    QueryResult result;
    bool summaryShown = false;
    if (const auto port = ParsePort(entry.port)) {
        result = QueryServer(favourites ? favourites->Network() : network, entry.ip, *port,
                             deadline, [&](const QueryResult& known) {
                                 status.SetStatus(SummaryStatus(known, entry.ip, entry.port));
                                 status.ProcessMessages();
                                 summaryShown = true;
                                 if (favourites) {
                                     favourites->CheckedAnswered();
                                 }
                             });
    } else {
        result.outcome = QueryOutcome::BadPort;
    }
    if (!summaryShown) {
        status.SetStatus(SummaryStatus(result, entry.ip, entry.port));
        status.ProcessMessages();
    }
    std::string table;
    std::vector<FavouriteRow> rows;
    const std::int64_t seconds = services.clock.UnixSeconds();
    if (favourites) {
        favourites->Finish(deadline);
        rows = favourites->Rows(entry, result);
        AddLastAnswered(rows, LoadKnownServers(services.files, places.knownServersFile), seconds);
        table = FavouritesTableText(places.serverDir, SameText)
                    .Text(rows, favourites->LeftOut(), kMaxTableBytes);
    }

    const std::string date = services.clock.Date();
    const std::string time = services.clock.Time();
    std::vector<PlayingServer> playing = PlayingFromCheck(entry, result);
    for (PlayingServer& server : PlayingFromFavourites(rows)) {
        playing.push_back(std::move(server));
    }
    const std::string top = FriendsPlayingText(places.friends, playing) + FilterBarText();
    WriteStatusPage(places.serverDir, StatusPageText({entry, result, date, time, table, top}),
                    services.files);
    services.browser.Navigate("file://" + places.serverDir + kStatusPageName);
    KeepCheckAnswers(places.knownServersFile, entry, result, rows, seconds, services.files);
    const std::uint64_t now = network.NowMs();
    return now < deadline ? unsigned(deadline - now) : 0;
}

}  // namespace tarnel
