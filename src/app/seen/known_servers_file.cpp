// The known servers' file; see known_servers_file.h.
#include "app/seen/known_servers_file.h"

#include <optional>
#include <string_view>

#include "core/seen/known_answers.h"
#include "core/text/errors.h"
#include "platform/replace_file.h"

namespace tarnel {

namespace {

constexpr std::uint32_t kFileNotFound = 2;

// The file's bytes, or nothing when there is none; other refusals throw.
std::optional<std::string> ReadWhole(Files& files, const std::string& path) {
    std::string text;
    try {
        files.ReadPieces(path, [&text](std::string_view piece) {
            text += piece;
            return true;
        });
    } catch (const IoError& error) {
        if (error.Code() == kFileNotFound) {
            return std::nullopt;
        }
        throw;
    }
    return text;
}

}  // namespace

std::vector<KnownServer> LoadKnownServers(Files& files, const std::string& path) {
    if (path.empty()) {
        return {};
    }
    try {
        const std::optional<std::string> text = ReadWhole(files, path);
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
    const std::optional<std::string> text = ReadWhole(files, path);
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
