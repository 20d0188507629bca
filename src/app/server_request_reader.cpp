// Reads the request from the command line, loads its server shortcut file, files a copy of it in
// the server directory and seeds its launch count.
#include "app/server_request_reader.h"

#include "app/launch_stats.h"
#include "core/errors.h"
#include "core/launch_count.h"
#include "core/server_file_text.h"
#include "core/text.h"

namespace tarnel {

RequestOutcome ReadServerRequest(const std::vector<std::string>& arguments,
                                 const std::string& serverDir, Files& files, Profile& profile,
                                 const AnsiCodePage& codePage) {
    return ReadServerRequest(ParseServerRequest(arguments), serverDir, files, profile, codePage);
}

RequestOutcome ReadServerRequest(const ServerRequest& request, const std::string& serverDir,
                                 Files& files, Profile& profile, const AnsiCodePage& codePage) {
    RequestOutcome outcome;
    outcome.request = request;
    const std::string& path = outcome.request.filePath;
    if (!files.FileExists(path)) {
        return outcome;
    }

    // Reading stops as soon as the three lines are complete, however large the file is.
    ServerFileTextReader reader;
    bool readFailed = false;
    try {
        files.ReadPieces(path, [&reader](std::string_view piece) { return reader.Feed(piece); });
    } catch (const IoError&) {
        // What was read before the failure is kept, and the copy and seeding still run.
        readFailed = true;
    }
    outcome.entry = reader.Entry(codePage);

    if (!serverDir.empty()) {
        // Under the statistics file's lock, which a copy of the program writing the favourites
        // page holds too: it never reads a server file that is only half copied.
        const auto held = profile.Lock(kStatisticsFile);
        // A refused copy (a file copied onto itself, say) is no reason to trouble the user.
        files.Copy(path, serverDir + FileNameOf(path));
        SeedLaunchCount(profile, StatisticsKey(outcome.entry.ip, outcome.entry.port));
    }

    outcome.warning = ServerFileWarning(readFailed, path, outcome.entry);
    outcome.valid = outcome.warning.empty();
    return outcome;
}

std::optional<ServerEntry> ReadServerEntry(Files& files, const std::string& path,
                                           const AnsiCodePage& codePage) {
    ServerFileTextReader reader;
    try {
        files.ReadPieces(path, [&reader](std::string_view piece) { return reader.Feed(piece); });
    } catch (const IoError&) {
        return std::nullopt;
    }
    return reader.Entry(codePage);
}

}  // namespace tarnel
