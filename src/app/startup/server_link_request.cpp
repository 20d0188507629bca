// A server link turned into the request for its server file; see server_link_request.h.
#include "app/startup/server_link_request.h"

#include <optional>
#include <vector>

#include "app/startup/free_file.h"
#include "app/startup/server_request_reader.h"
#include "core/pages/favourites_page.h"
#include "core/startup/server_file_text.h"
#include "core/text/text.h"

namespace tarnel {

namespace {

// Read as the page's check link writes them, so that every link on the page leads back to its
// file.
bool IsLinkedServer(const ServerEntry& entry, const ServerLink& link) {
    const std::optional<std::string> host = LinkHost(entry.ip);
    return host && UpcaseText(*host) == UpcaseText(link.host) && LinkPort(entry.port) == link.port;
}

std::optional<std::string> ExistingServerFile(const ServerLink& link, const std::string& serverDir,
                                              const std::vector<DirectoryEntry>& listed,
                                              Files& files, const AnsiCodePage& codePage) {
    for (const DirectoryEntry& found : listed) {
        if (found.directory) {
            continue;
        }
        const std::string path = serverDir + found.name;
        const std::optional<ServerEntry> entry = ReadServerEntry(files, path, codePage);
        if (entry && IsLinkedServer(*entry, link)) {
            return path;
        }
    }
    return std::nullopt;
}

// The system refuses every name it already has (a directory's, another spelling's, a short
// alias), so the file of another server is never written over.
std::string NewServerFile(const ServerLink& link, const std::string& serverDir, Files& files,
                          const AnsiCodePage& codePage) {
    const std::string port = std::to_string(link.port);
    const ServerEntry entry{link.name.empty() ? link.host + ":" + port : link.name, link.host,
                            port};
    return WriteFreeFile(files, serverDir, ServerLinkFileStem(link), ".tn",
                         EncodeServerFile(entry, codePage));
}

}  // namespace

ServerRequest ServerLinkRequest(const ServerLink& link, const std::string& serverDir, Files& files,
                                const AnsiCodePage& codePage) {
    ServerRequest request;
    {
        // Two links to one new server, followed together, make one file.
        const auto held = files.Lock(serverDir + kServerFilePattern);
        const std::vector<DirectoryEntry> listed = files.List(serverDir + kServerFilePattern);
        const std::optional<std::string> existing =
            ExistingServerFile(link, serverDir, listed, files, codePage);
        request.filePath = existing ? *existing : NewServerFile(link, serverDir, files, codePage);
    }
    request.checkFlag = link.verb == LinkVerb::Check;
    return request;
}

}  // namespace tarnel
