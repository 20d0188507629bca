// The known servers' file; see known_servers_file.h.
#include "app/seen/known_servers_file.h"

#include <optional>
#include <string_view>

#include "core/seen/known_answers.h"
#include "core/text/errors.h"
#include "platform/read_whole_file.h"
#include "platform/replace_file.h"

namespace tarnel {

std::vector<KnownServer> LoadKnownServers(Files& files, const std::string& path) {
    if (path.empty()) {
        return {};
    }
    try {
        // Not while another copy replaces it: a rename onto a file being read may be refused.
        const auto lock = files.Lock(path);
        const std::optional<std::string> text = ReadWholeFile(files, path);
        return text ? ReadKnownServers(*text) : std::vector<KnownServer>();
    } catch (const IoError&) {
        return {};
    }
}

void KeepKnownServers(Files& files, const std::string& path,
                      const std::vector<KnownServer>& fresh) {
    if (fresh.empty()) {
        return;
    }
    const auto lock = files.Lock(path);
    const std::optional<std::string> text = ReadWholeFile(files, path);
    std::vector<KnownServer> kept = text ? ReadKnownServers(*text) : std::vector<KnownServer>();
    MergeKnownServers(kept, fresh);
    ReplaceFileBytes(files, path, KnownServersText(std::move(kept)));
}

void KeepLaunch(Files& files, const std::string& path, const ServerEntry& entry, std::int64_t now) {
    const std::optional<KnownServer> launch = KnownLaunch(entry, now);
    if (!path.empty() && launch) {
        KeepKnownServers(files, path, {*launch});
    }
}

}  // namespace tarnel
