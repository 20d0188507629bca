// The check road; see check_server.h.
#include "app/check_server.h"

#include "app/server_query.h"
#include "core/status_page.h"
#include "platform/replace_file.h"

namespace tarnel {

namespace {

void WriteStatusPage(const std::string& serverDir, const std::string& text, Files& files) {
    // Copies of the program checking together take turns on the shared temporary file.
    const auto lock = files.Lock(serverDir + kStatusPageName);
    ReplaceFileBytes(files, serverDir + kStatusPageName, text);
}

}  // namespace

unsigned CheckServer(const ServerEntry& entry, const CheckPlaces& places, CheckServices services,
                     unsigned budgetMs) {
    QueryNetwork& network = services.network;
    StatusDisplay& status = services.status;
    const std::uint64_t deadline = network.NowMs() + budgetMs;
    status.SetStatus(CheckingStatus(entry.ip, entry.port));
    status.ProcessMessages();

    QueryResult result;
    bool summaryShown = false;
    if (const auto port = ParsePort(entry.port)) {
        result = QueryServer(network, entry.ip, *port, deadline, [&](const QueryResult& known) {
            status.SetStatus(SummaryStatus(known, entry.ip, entry.port));
            status.ProcessMessages();
            summaryShown = true;
        });
    } else {
        result.outcome = QueryOutcome::BadPort;
    }
    if (!summaryShown) {
        status.SetStatus(SummaryStatus(result, entry.ip, entry.port));
        status.ProcessMessages();
    }

    const std::string date = services.clock.Date();
    const std::string time = services.clock.Time();
    WriteStatusPage(places.serverDir,
                    StatusPageText({entry, result, places.programDir, date, time}), services.files);
    services.browser.Navigate("file://" + places.serverDir + kStatusPageName);
    const std::uint64_t now = network.NowMs();
    return now < deadline ? unsigned(deadline - now) : 0;
}

}  // namespace tarnel
