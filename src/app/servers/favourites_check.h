// A check of every favourite beside the checked server: asks them all for their summary over one
// port while the checked server's own query waits on that port too, reads their server files a
// few at a time inside that wait, and shows the progress under the checked server's line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/servers/server_sweep.h"
#include "core/text/ansi_code_page.h"
#include "core/pages/favourites_table.h"
#include "platform/files.h"
#include "platform/query_network.h"
#include "platform/query_port.h"
#include "platform/status_display.h"

namespace tarnel {

// Favourites' host names are looked up on a small pool of threads: several slow names at once,
// without a thread per favourite.
inline constexpr std::size_t kFavouriteLookupThreads = 4;

class FavouritesCheck {
public:
    // Finds the first kMaxFavouritesAsked server files of `serverDir` (ends in a backslash), read
    // later with codePage for their ANSI form. `challenge` goes into the requests of dialects that
    // echo one.
    FavouritesCheck(QueryNetwork& network, ServerPorts& ports, Files& files,
                    const AnsiCodePage& codePage, StatusDisplay& status,
                    const std::string& serverDir, std::string challenge);
    ~FavouritesCheck();
    FavouritesCheck(const FavouritesCheck&) = delete;
    FavouritesCheck& operator=(const FavouritesCheck&) = delete;

    // For the checked server's query: its host is looked up beside the favourites' (a numeric
    // address at once) while they are asked, and its socket sends and receives through the
    // shared port, so that every wait of it asks the favourites as well. Its server is not asked
    // a second time.
    QueryNetwork& Network();
    // The rate the answers come down the user's line at, in bytes a second.
    void SetLineRate(std::size_t bytesPerSecond);
    // The checked server answered its summary (for the progress line).
    void CheckedAnswered();
    // Asks on until every favourite has its outcome or the deadline, on the network's clock.
    void Finish(std::uint64_t deadlineMs);
    // One row per server file asked, the checked server's from `checked` (the file naming
    // `checkedEntry` holding it for the copies), in the table's order.
    std::vector<FavouriteRow> Rows(const ServerEntry& checkedEntry,
                                   const QueryResult& checked) const;
    // Server files found beyond those asked.
    std::size_t LeftOut() const { return leftOut_; }

private:
    class SharingNetwork;
    class SharedSocket;
    struct File {
        std::string name;
        bool read = false;
        std::optional<ServerEntry> entry;   // nothing for a file that could not be read
        std::optional<std::size_t> target;  // in the sweep, for a readable port
    };

    // Waits on the port until a datagram from `checked` (when given), `until`, or, with
    // `untilDone`, the sweep's end; everything else goes to the sweep.
    PortDatagram Wait(std::uint64_t until, const Endpoint* checked, bool untilDone);
    // Reads the next few server files and hands their servers to the sweep, but those naming the
    // checked server's host while it is looked up: they wait for it, so that it is not asked twice.
    void ReadSomeFiles();
    void AddFiles(const std::vector<std::size_t>& files);
    void ShowProgress(std::uint64_t now, bool now_or_never);

    QueryNetwork& network_;
    ServerPorts& ports_;
    Files& fileSystem_;
    const AnsiCodePage& codePage_;
    std::string serverDir_;
    StatusDisplay& status_;
    std::vector<File> files_;
    std::size_t read_ = 0;                    // files read so far, in order
    std::optional<SweepTarget> checkedHost_;  // while its name is looked up
    std::vector<std::size_t> held_;           // files waiting for it
    std::size_t leftOut_ = 0;
    std::unique_ptr<QueryPort> port_;
    std::unique_ptr<ServerSweep> sweep_;
    std::unique_ptr<SharingNetwork> sharing_;
    bool checkedAnswered_ = false;
    std::uint64_t progressAt_ = 0;
};

}  // namespace tarnel
