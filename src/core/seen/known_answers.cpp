// The roads' answers as known servers; see known_answers.h.
#include "core/seen/known_answers.h"

#include <unordered_map>

#include "core/servers/ipv4_address.h"
#include "core/startup/server_link.h"

namespace tarnel {

namespace {

KnownServer Answered(std::string server, const ServerInfo& info,
                     const std::vector<PlayerInfo>& players, std::int64_t now) {
    KnownServer known;
    known.server = std::move(server);
    known.answeredAt = now;
    known.name = info.hostName;
    known.map = info.map;
    known.players = info.players;
    known.maxPlayers = info.maxPlayers;
    for (const PlayerInfo& player : players) {
        known.playerNames.push_back(player.name);
    }
    return known;
}

std::string FoundKey(const MasterEntry& where) {
    return Ipv4Text(where.address) + ":" + std::to_string(where.port);
}

std::string LowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return text;
}

using AnswerTimes = std::unordered_map<std::string, std::int64_t>;

AnswerTimes TimesOf(const std::vector<KnownServer>& known) {
    AnswerTimes times;
    for (const KnownServer& server : known) {
        if (server.answeredAt > 0) {
            times.emplace(server.server, server.answeredAt);
        }
    }
    return times;
}

void AddLastAnswered(FavouriteStatus& status, const AnswerTimes& times, const std::string& key,
                     std::int64_t now) {
    if (status.state == FavouriteState::Answered) {
        return;
    }
    const auto found = times.find(key);
    if (found != times.end()) {
        status.lastAnswered = "last answered " + AgeText(now, found->second);
    }
}

PlayingServer Playing(std::string host, std::uint16_t port, const ServerInfo& info,
                      const std::vector<PlayerInfo>& players, unsigned pingMs) {
    PlayingServer playing;
    playing.host = std::move(host);
    playing.port = port;
    playing.name = info.hostName;
    playing.map = info.map;
    playing.players = info.players;
    playing.maxPlayers = info.maxPlayers;
    playing.pingMs = pingMs;
    for (const PlayerInfo& player : players) {
        playing.playerNames.push_back(player.name);
    }
    return playing;
}

}  // namespace

std::optional<std::string> KnownServerKey(std::string_view ip, std::string_view port) {
    const std::optional<std::string> host = LinkHost(ip);
    const std::optional<std::uint16_t> number = LinkPort(port);
    if (!host || !number) {
        return std::nullopt;
    }
    return LowerCase(*host) + ":" + std::to_string(*number);
}

std::optional<KnownServer> KnownFromCheck(const ServerEntry& entry, const QueryResult& result,
                                          std::int64_t now) {
    const std::optional<std::string> key = KnownServerKey(entry.ip, entry.port);
    if (!key || result.outcome != QueryOutcome::Answered) {
        return std::nullopt;
    }
    return Answered(*key, result.server, result.players, now);
}

std::vector<KnownServer> KnownFromFavourites(const std::vector<FavouriteRow>& rows,
                                             std::int64_t now) {
    std::vector<KnownServer> known;
    for (const FavouriteRow& row : rows) {
        const std::optional<std::string> key = KnownServerKey(row.entry.ip, row.entry.port);
        if (key && row.status.state == FavouriteState::Answered) {
            known.push_back(Answered(*key, row.status.server, row.status.players, now));
        }
    }
    return known;
}

std::vector<KnownServer> KnownFromFound(const std::vector<FoundRow>& rows, std::int64_t now) {
    std::vector<KnownServer> known;
    for (const FoundRow& row : rows) {
        if (row.status.state == FavouriteState::Answered) {
            known.push_back(
                Answered(FoundKey(row.where), row.status.server, row.status.players, now));
        }
    }
    return known;
}

std::optional<KnownServer> KnownLaunch(const ServerEntry& entry, std::int64_t now) {
    const std::optional<std::string> key = KnownServerKey(entry.ip, entry.port);
    if (!key) {
        return std::nullopt;
    }
    KnownServer known;
    known.server = *key;
    known.launchedAt = now;
    return known;
}

void AddLastAnswered(std::vector<FavouriteRow>& rows, const std::vector<KnownServer>& known,
                     std::int64_t now) {
    const AnswerTimes times = TimesOf(known);
    for (FavouriteRow& row : rows) {
        if (const std::optional<std::string> key = KnownServerKey(row.entry.ip, row.entry.port)) {
            AddLastAnswered(row.status, times, *key, now);
        }
    }
}

void AddLastAnswered(std::vector<FoundRow>& rows, const std::vector<KnownServer>& known,
                     std::int64_t now) {
    const AnswerTimes times = TimesOf(known);
    for (FoundRow& row : rows) {
        AddLastAnswered(row.status, times, FoundKey(row.where), now);
    }
}

std::vector<PlayingServer> PlayingFromCheck(const ServerEntry& entry, const QueryResult& result) {
    const std::optional<std::string> host = LinkHost(entry.ip);
    const std::optional<std::uint16_t> port = LinkPort(entry.port);
    if (!host || !port || result.outcome != QueryOutcome::Answered) {
        return {};
    }
    return {Playing(*host, *port, result.server, result.players, result.pingMs)};
}

std::vector<PlayingServer> PlayingFromFavourites(const std::vector<FavouriteRow>& rows) {
    std::vector<PlayingServer> playing;
    for (const FavouriteRow& row : rows) {
        const std::optional<std::string> host = LinkHost(row.entry.ip);
        const std::optional<std::uint16_t> port = LinkPort(row.entry.port);
        if (host && port && row.status.state == FavouriteState::Answered) {
            playing.push_back(
                Playing(*host, *port, row.status.server, row.status.players, row.status.pingMs));
        }
    }
    return playing;
}

std::vector<PlayingServer> PlayingFromFound(const std::vector<FoundRow>& rows) {
    std::vector<PlayingServer> playing;
    for (const FoundRow& row : rows) {
        if (row.status.state == FavouriteState::Answered) {
            playing.push_back(Playing(Ipv4Text(row.where.address), row.where.port,
                                      row.status.server, row.status.players, row.status.pingMs));
        }
    }
    return playing;
}

}  // namespace tarnel
