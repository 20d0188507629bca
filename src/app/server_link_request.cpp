// A server link turned into the request for its server file; see server_link_request.h.
#include "app/server_link_request.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "app/server_request_reader.h"
#include "core/errors.h"
#include "core/favourites_page.h"
#include "core/server_file_text.h"
#include "core/text.h"
#include "platform/replace_file.h"

namespace tarnel {

namespace {

// The system's code for a file that already exists.
constexpr std::uint32_t kFileExistsCode = 80;

bool IsLinkedServer(const ServerEntry& entry, const ServerLink& link) {
    return UpcaseText(entry.ip) == UpcaseText(link.host) && entry.port == std::to_string(link.port);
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

// A directory of that name takes it as well as a file does, in any letter case.
std::string NewServerFile(const ServerLink& link, const std::string& serverDir,
                          const std::vector<DirectoryEntry>& listed, Files& files,
                          const AnsiCodePage& codePage) {
    std::set<std::string> taken;
    for (const DirectoryEntry& found : listed) {
        taken.insert(UpcaseText(found.name));
    }
    const std::optional<std::string> name = ServerLinkFileName(
        link, [&](const std::string& candidate) { return taken.count(UpcaseText(candidate)) > 0; });
    if (!name) {
        throw IoError(kFileExistsCode);
    }
    const std::string port = std::to_string(link.port);
    const ServerEntry entry{link.name.empty() ? link.host + ":" + port : link.name, link.host,
                            port};
    const std::string path = serverDir + *name;
    ReplaceFileBytes(files, path, EncodeServerFile(entry, codePage));
    return path;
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
        request.filePath =
            existing ? *existing : NewServerFile(link, serverDir, listed, files, codePage);
    }
    request.checkFlag = link.verb == LinkVerb::Check;
    return request;
}

}  // namespace tarnel
