// Writes the favourites page of the server directory through a temporary file, with the launch
// counts of one statistics batch.
#include "app/pages/favourites_page.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "app/seen/friends_setting.h"
#include "app/seen/known_servers_file.h"
#include "app/stats/launch_count_batch.h"
#include "app/startup/server_request_reader.h"
#include "core/text/errors.h"
#include "core/pages/favourites_known.h"
#include "core/pages/favourites_page.h"
#include "core/stats/launch_count.h"
#include "core/startup/server_file.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "platform/replace_file.h"

namespace tarnel {

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

// Gathers the page's small pieces into large writes: a row is a few hundred bytes, and there may
// be tens of thousands of them.
class PageBuffer {
public:
    explicit PageBuffer(FileWriter& file) : file_(file) {}
    void Add(const std::string& text) {
        pending_ += text;
        if (pending_.size() >= kFlushSize) {
            Flush();
        }
    }
    void Flush() {
        file_.Write(pending_);
        pending_.clear();
    }

private:
    FileWriter& file_;
    std::string pending_;
};

// A search the system refuses lists nothing, as an empty directory does.
std::vector<DirectoryEntry> ServerFileEntries(Files& files, const std::string& serverDir) {
    try {
        return files.List(serverDir + kServerFilePattern);
    } catch (const IoError&) {
        return {};
    }
}

void WritePage(FileWriter& file, const std::string& serverDir, const std::string& programDir,
               Files& files, Profile& profile, StatisticsFile& statistics, Clock& clock,
               const AnsiCodePage& codePage, const std::string& knownServersFile) {
    // The names are read into UTF-8, which the check links carry as they are.
    const FavouritesPageText text(serverDir, programDir, SameText);
    PageBuffer page(file);
    page.Add(text.Opening());
    LaunchCountBatch counts(profile, statistics, codePage);
    std::int32_t number = 0;
    std::int32_t unreadable = 0;
    std::vector<FavouriteFile> listed;
    for (const DirectoryEntry& found : ServerFileEntries(files, serverDir)) {
        if (found.directory) {
            continue;
        }
        const std::optional<ServerEntry> entry =
            ReadServerEntry(files, serverDir + found.name, codePage);
        // One file that cannot be read must not cost the page all the others.
        if (!entry) {
            ++unreadable;
            continue;
        }
        const std::int32_t count = counts.SeedAndRead(StatisticsKey(entry->ip, entry->port));
        page.Add(text.Row(++number, found.name, *entry, count));
        listed.push_back({found.name, *entry});
    }
    counts.Store();
    if (!knownServersFile.empty()) {
        page.Add(FavouritesKnownText(serverDir, LoadKnownServers(files, knownServersFile),
                                     ReadFriends(profile), clock.UnixSeconds())
                     .Text(listed));
    }
    const std::string date = clock.Date();
    const std::string time = clock.Time();
    page.Add(text.Ending(date, time, unreadable));
    page.Flush();
}

}  // namespace

void WriteFavouritesPage(const std::string& serverDir, const std::string& programDir, Files& files,
                         Profile& profile, StatisticsFile& statistics, Clock& clock,
                         const AnsiCodePage& codePage, const std::string& knownServersFile) {
    // Held from the statistics' load to their store, and around the shared temporary file, so
    // that copies of the program started together take turns.
    const auto lock = profile.Lock(kStatisticsFile);
    // A server directory that does not exist fails at the temporary file's creation, before
    // anything is left behind.
    ReplaceFileWith(files, serverDir + kFavouritesPageName, [&](FileWriter& file) {
        WritePage(file, serverDir, programDir, files, profile, statistics, clock, codePage,
                  knownServersFile);
    });
}

}  // namespace tarnel
