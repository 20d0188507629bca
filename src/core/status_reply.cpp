// The reading of "getstatus" and QuakeWorld "status" replies; see status_reply.h.
#include "core/status_reply.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tarnel {

namespace {

constexpr std::string_view kConnectionless = "\xFF\xFF\xFF\xFF";
constexpr std::string_view kGetStatusWord = "statusResponse\n";
constexpr std::string_view kQuakeWorldWord = "n";
constexpr std::string_view kGetInfoWord = "infoResponse\n";
// Counts in rules and player lines beyond these are no count a server can have.
constexpr int kMaxCount = 99999;

std::optional<int> Number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

int Count(std::string_view text) {
    const auto value = Number(text);
    return value && *value >= 0 && *value <= kMaxCount ? *value : 0;
}

// A player line's fields: bare words and "quoted" texts, separated by blanks.
std::optional<std::vector<std::string_view>> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (line[pos] == ' ') {
            ++pos;
            continue;
        }
        if (line[pos] == '"') {
            const std::size_t end = line.find('"', pos + 1);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            fields.push_back(line.substr(pos + 1, end - pos - 1));
            pos = end + 1;
        } else {
            const std::size_t end = std::min(line.find(' ', pos), line.size());
            fields.push_back(line.substr(pos, end - pos));
            pos = end;
        }
    }
    return fields;
}

// One player line in the dialect's layout, or nothing for a line that is not one.
using PlayerLine = std::optional<PlayerInfo> (*)(const std::vector<std::string_view>& fields);

std::optional<PlayerInfo> GetStatusPlayer(const std::vector<std::string_view>& f) {
    const auto frags = f.size() >= 3 ? Number(f[0]) : std::nullopt;
    const auto ping = frags ? Number(f[1]) : std::nullopt;
    if (!ping) {
        return std::nullopt;
    }
    PlayerInfo player;
    player.name = std::string(f[2]);
    player.frags = *frags;
    player.ping = *ping;
    return player;
}

std::optional<PlayerInfo> QuakeWorldPlayer(const std::vector<std::string_view>& f) {
    if (f.size() < 8) {
        return std::nullopt;
    }
    const auto number = Number(f[0]);
    const auto frags = Number(f[1]);
    const auto minutes = Number(f[2]);
    const auto ping = Number(f[3]);
    const auto top = Number(f[6]);
    const auto bottom = Number(f[7]);
    if (!number || !frags || !minutes || !ping || !top || !bottom) {
        return std::nullopt;
    }
    PlayerInfo player;
    player.number = *number;
    player.name = std::string(f[4]);
    player.shirt = *top & 0x0F;
    player.pants = *bottom & 0x0F;
    player.frags = *frags;
    player.seconds = *minutes >= 0 && *minutes <= kMaxCount ? *minutes * 60 : 0;
    player.ping = *ping;
    return player;
}

struct Keys {
    std::string_view hostName;
    std::string_view map;
    std::string_view maxPlayers;
    std::string_view players = {};  // where a rule counts them instead of player lines
};

// The rules line, "\key\value" pairs; a key without a value ends it. False without a map.
bool ReadRules(std::string_view line, const Keys& keys, StatusReply& reply) {
    if (line.empty() || line[0] != '\\') {
        return false;
    }
    QueryResult& result = reply.result;
    bool map = false;
    std::size_t pos = 1;
    while (pos < line.size()) {
        const std::size_t keyEnd = line.find('\\', pos);
        if (keyEnd == std::string_view::npos) {
            break;
        }
        const std::size_t valueEnd = std::min(line.find('\\', keyEnd + 1), line.size());
        const std::string_view key = line.substr(pos, keyEnd - pos);
        std::string value(line.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        pos = valueEnd + 1;
        CutDetailText(value);
        if (key == keys.hostName) {
            result.server.hostName = value;
        } else if (key == keys.map) {
            result.server.map = value;
            map = true;
        } else if (key == keys.maxPlayers) {
            result.server.maxPlayers = Count(value);
        } else if (!keys.players.empty() && key == keys.players) {
            result.server.players = Count(value);
        } else if (key == "challenge") {
            reply.challenge = value;
        }
        AddRule(result, {std::string(key), std::move(value)});
    }
    result.rulesComplete = !result.detailsCut;
    return map;
}

StatusReply Parse(std::string_view packet, std::string_view word, const Keys& keys,
                  PlayerLine readPlayer) {
    StatusReply reply;
    if (packet.substr(0, kConnectionless.size()) != kConnectionless) {
        return reply;
    }
    packet.remove_prefix(kConnectionless.size());
    if (packet.substr(0, word.size()) != word) {
        return reply;
    }
    packet.remove_prefix(word.size());
    // Some servers end the packet with a NUL.
    if (!packet.empty() && packet.back() == '\0') {
        packet.remove_suffix(1);
    }
    const std::size_t rulesEnd = std::min(packet.find('\n'), packet.size());
    if (!ReadRules(packet.substr(0, rulesEnd), keys, reply)) {
        return reply;
    }
    QueryResult& result = reply.result;
    std::size_t pos = rulesEnd + 1;
    while (pos < packet.size()) {
        const std::size_t end = std::min(packet.find('\n', pos), packet.size());
        const auto fields = Fields(packet.substr(pos, end - pos));
        pos = end + 1;
        auto player = fields ? readPlayer(*fields) : std::nullopt;
        if (player && result.server.players < kMaxCount) {
            ++result.server.players;
            AddPlayer(result, std::move(*player));
        }
    }
    result.playersComplete = int(result.players.size()) == result.server.players;
    result.outcome = QueryOutcome::Answered;
    reply.read = true;
    return reply;
}

}  // namespace

StatusReply ParseGetStatusReply(std::string_view packet) {
    StatusReply reply =
        Parse(packet, kGetStatusWord, {"hostname", "mapname", "sv_maxclients"}, GetStatusPlayer);
    reply.result.dialect = Dialect::DarkPlaces;
    return reply;
}

StatusReply ParseGetInfoReply(std::string_view packet) {
    const PlayerLine noPlayers = [](const std::vector<std::string_view>&) {
        return std::optional<PlayerInfo>();
    };
    StatusReply reply =
        Parse(packet, kGetInfoWord, {"hostname", "mapname", "sv_maxclients", "clients"}, noPlayers);
    // The summary alone: the rules it carries are the summary's own keys.
    reply.result.rules.clear();
    reply.result.playersComplete = false;
    reply.result.rulesComplete = false;
    reply.result.dialect = Dialect::DarkPlaces;
    return reply;
}

StatusReply ParseQuakeWorldStatusReply(std::string_view packet) {
    StatusReply reply =
        Parse(packet, kQuakeWorldWord, {"hostname", "map", "maxclients"}, QuakeWorldPlayer);
    reply.result.dialect = Dialect::QuakeWorld;
    return reply;
}

}  // namespace tarnel
