// Reads the request from the command line, loads its server shortcut file, files a copy of it in
// the server directory and seeds its launch count.
#include "app/startup/server_request_reader.h"

#include <optional>
#include <string_view>
#include <utility>

#include "app/startup/free_file.h"
#include "app/stats/launch_stats.h"
#include "app/quake/step_marks.h"
#include "core/text/errors.h"
#include "core/stats/launch_count.h"
#include "core/startup/server_file_text.h"
#include "core/text/text.h"

namespace tarnel {

namespace {

// The long name the system lists for a path; nothing when it lists none.
std::optional<std::string> ListedName(Files& files, const std::string& path) {
    try {
        const std::vector<DirectoryEntry> found = files.List(path);
        if (!found.empty()) {
            return found.front().name;
        }
    } catch (const IoError&) {
    }
    return std::nullopt;
}

// The copy keeps the opened file's long name and updates the file of exactly that name. A name
// that reaches a file of another long name (the short alias of another server's file) never
// replaces it: the copy goes to a free name of its own series instead.
void CopyIntoServerDirectory(Files& files, const std::string& path, const std::string& serverDir) {
    const std::string name = ListedName(files, path).value_or(FileNameOf(path));
    const std::string target = serverDir + name;
    const std::optional<std::string> reached = ListedName(files, target);
    if (!reached || *reached == name) {
        // A refused copy (a file copied onto itself, say) is no reason to trouble the user.
        files.Copy(path, target);
        return;
    }
    const std::size_t dot = name.rfind('.');
    const std::string_view stem = std::string_view(name).substr(0, dot);
    const std::string_view extension =
        dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
    try {
        FreeFile copy = CreateFreeFile(files, serverDir, stem, extension);
        bool copied = false;
        try {
            copy.writer->Close();
            copied = files.Copy(path, copy.path);
        } catch (const IoError&) {
        }
        copy.writer.reset();
        if (!copied) {
            files.Remove(copy.path);
        }
    } catch (const ServerFileError&) {
        // No free name: the copy is left out, as a refused copy is.
    }
}

struct ServerFileRead {
    ServerEntry entry;  // as far as it was read
    bool failed = false;
    // Not to be touched again: a device rather than a file, or far too big for a server file.
    bool refused = false;
    bool tooBig = false;
};

ServerFileRead ReadServerFile(Files& files, const std::string& path, const AnsiCodePage& codePage) {
    ServerFileTextReader reader;
    ServerFileRead read;
    try {
        files.ReadPieces(path, [&reader](std::string_view piece) { return reader.Feed(piece); });
    } catch (const IoError& error) {
        read.failed = true;
        read.refused = error.Code() == kNotADiskFileCode;
    }
    read.tooBig = reader.TooBig();
    read.refused = read.refused || read.tooBig;
    if (!read.refused) {
        read.entry = reader.Entry(codePage);
    }
    return read;
}

}  // namespace

RequestOutcome ReadServerRequest(const std::vector<std::string>& arguments,
                                 const std::string& serverDir, Files& files, Profile& profile,
                                 const AnsiCodePage& codePage) {
    return ReadServerRequest(ParseServerRequest(arguments), serverDir, files, profile, codePage);
}

RequestOutcome ReadServerRequest(const ServerRequest& request, const std::string& serverDir,
                                 Files& files, Profile& profile, const AnsiCodePage& codePage) {
    RequestOutcome outcome = ReadRequestedServer(request, files, codePage);
    FileRequestedServer(outcome, serverDir, files, profile);
    return outcome;
}

RequestOutcome ReadRequestedServer(const ServerRequest& request, Files& files,
                                   const AnsiCodePage& codePage) {
    RequestOutcome outcome;
    outcome.request = request;
    const std::string& path = outcome.request.filePath;
    if (!files.FileExists(path)) {
        return outcome;
    }

    // Reading stops as soon as the three lines are complete, or past the bound of a server file.
    // What was read before a failure is kept, and the copy and seeding still run; a file that
    // is no server file at all is neither copied nor counted.
    const ServerFileRead read = ReadServerFile(files, path, codePage);
    outcome.entry = read.entry;
    if (read.tooBig) {
        outcome.warning = ServerFileTooBigWarning(path);
        return outcome;
    }
    if (read.refused) {
        outcome.warning = ServerFileWarning(true, path, outcome.entry);
        return outcome;
    }
    outcome.found = true;
    MarkStep("request read");

    outcome.warning = ServerFileWarning(read.failed, path, outcome.entry);
    outcome.valid = outcome.warning.empty();
    return outcome;
}

void FileRequestedServer(const RequestOutcome& outcome, const std::string& serverDir, Files& files,
                         Profile& profile) {
    if (!outcome.found || serverDir.empty()) {
        return;
    }
    // Under the statistics file's lock, which a copy of the program writing the favourites page
    // holds too: it never reads a server file that is only half copied.
    const auto held = profile.Lock(kStatisticsFile);
    CopyIntoServerDirectory(files, outcome.request.filePath, serverDir);
    MarkStep("file copied");
    SeedLaunchCount(profile, StatisticsKey(outcome.entry.ip, outcome.entry.port));
    MarkStep("count seeded");
}

std::optional<ServerEntry> ReadServerEntry(Files& files, const std::string& path,
                                           const AnsiCodePage& codePage) {
    ServerFileRead read = ReadServerFile(files, path, codePage);
    if (read.failed || read.refused) {
        return std::nullopt;
    }
    return std::move(read.entry);
}

}  // namespace tarnel
