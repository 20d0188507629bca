// The reading of "getstatus" and QuakeWorld "status" replies; see status_reply.h.
#include "core/servers/status_reply.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/servers/server_facts.h"

namespace tarnel {

namespace {

constexpr std::string_view kConnectionless = "\xFF\xFF\xFF\xFF";
constexpr std::string_view kGetStatusWord = "statusResponse\n";
// The answer darkplaces and FTE give to "getstatus" when the players do not fit in one packet.
constexpr std::string_view kInfoWord = "infoResponse\n";
constexpr std::string_view kQuakeWorldWord = "n";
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

// The number a field starts with, as darkplaces writes a game's own status text (such as
// "12:frags:...") where the frags would be; 0 when it starts with none.
int LeadingNumber(std::string_view text) {
    std::size_t end = text.size() > 0 && text[0] == '-' ? 1 : 0;
    while (end < text.size() && end < 10 && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    return Number(text.substr(0, end)).value_or(0);
}

struct Field {
    std::string_view text;
    bool quoted = false;
};

// A player line's fields: bare words and "quoted" texts, separated by blanks.
std::optional<std::vector<Field>> Fields(std::string_view line) {
    std::vector<Field> fields;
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
            fields.push_back({line.substr(pos + 1, end - pos - 1), true});
            pos = end + 1;
        } else {
            const std::size_t end = std::min(line.find(' ', pos), line.size());
            fields.push_back({line.substr(pos, end - pos), false});
            pos = end;
        }
    }
    return fields;
}

// One player line in the dialect's layout, or nothing for a line that is not one.
using PlayerLine = std::optional<PlayerInfo> (*)(const std::vector<Field>& fields);

// darkplaces: frags ping "name" team; FTE: frags ping "team" "name". The frags field may be a
// game's own status text that only starts with them.
std::optional<PlayerInfo> GetStatusPlayer(const std::vector<Field>& f) {
    const auto ping = f.size() >= 3 && !f[0].quoted ? Number(f[1].text) : std::nullopt;
    if (!ping) {
        return std::nullopt;
    }
    PlayerInfo player;
    const bool teamFirst = f.size() >= 4 && f[2].quoted && f[3].quoted;
    player.name = std::string(f[teamFirst ? 3 : 2].text);
    if (teamFirst) {
        player.team = std::string(f[2].text);
    }
    player.frags = LeadingNumber(f[0].text);
    player.ping = *ping;
    return player;
}

std::optional<PlayerInfo> QuakeWorldPlayer(const std::vector<Field>& f) {
    if (f.size() < 8) {
        return std::nullopt;
    }
    const auto number = Number(f[0].text);
    const auto frags = Number(f[1].text);
    const auto minutes = Number(f[2].text);
    const auto ping = Number(f[3].text);
    const auto top = Number(f[6].text);
    const auto bottom = Number(f[7].text);
    if (!number || !frags || !minutes || !ping || !top || !bottom) {
        return std::nullopt;
    }
    PlayerInfo player;
    player.number = *number;
    player.name = std::string(f[4].text);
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
    std::string_view players;  // where the reply counts them instead of listing them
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

// The packet after the four 0xFF bytes and the word, without a NUL some servers end it with;
// nothing when it does not start so.
std::optional<std::string_view> Body(std::string_view packet, std::string_view word) {
    if (packet.substr(0, kConnectionless.size()) != kConnectionless) {
        return std::nullopt;
    }
    packet.remove_prefix(kConnectionless.size());
    if (packet.substr(0, word.size()) != word) {
        return std::nullopt;
    }
    packet.remove_prefix(word.size());
    if (!packet.empty() && packet.back() == '\0') {
        packet.remove_suffix(1);
    }
    return packet;
}

// Adds each player line from `pos` on; returns how many were players.
int AddPlayerLines(std::string_view packet, std::size_t pos, PlayerLine readPlayer,
                   QueryResult& result) {
    int added = 0;
    while (pos < packet.size()) {
        const std::size_t end = std::min(packet.find('\n', pos), packet.size());
        const auto fields = Fields(packet.substr(pos, end - pos));
        pos = end + 1;
        auto player = fields ? readPlayer(*fields) : std::nullopt;
        if (player && result.server.players < kMaxCount) {
            ++result.server.players;
            ++added;
            AddPlayer(result, std::move(*player));
        }
    }
    return added;
}

StatusReply Parse(std::string_view packet, std::string_view word, const Keys& keys,
                  PlayerLine readPlayer) {
    StatusReply reply;
    const std::optional<std::string_view> body = Body(packet, word);
    if (!body) {
        return reply;
    }
    packet = *body;
    const std::size_t rulesEnd = std::min(packet.find('\n'), packet.size());
    if (!ReadRules(packet.substr(0, rulesEnd), keys, reply)) {
        return reply;
    }
    QueryResult& result = reply.result;
    if (readPlayer) {
        result.server.players = 0;
        AddPlayerLines(packet, rulesEnd + 1, readPlayer, result);
        result.playersComplete = int(result.players.size()) == result.server.players;
    } else {
        result.playersNotSent = true;
    }
    result.outcome = QueryOutcome::Answered;
    reply.read = true;
    return reply;
}

}  // namespace

StatusReply ParseGetStatusReply(std::string_view packet) {
    StatusReply reply = Parse(packet, kGetStatusWord, {"hostname", "mapname", "sv_maxclients", {}},
                              GetStatusPlayer);
    if (!reply.read) {
        reply =
            Parse(packet, kInfoWord, {"hostname", "mapname", "sv_maxclients", "clients"}, nullptr);
    }
    reply.result.dialect = Dialect::DarkPlaces;
    ReadServerFacts(reply.result);
    return reply;
}

StatusReply ParseQuakeWorldStatusReply(std::string_view packet) {
    StatusReply reply =
        Parse(packet, kQuakeWorldWord, {"hostname", "map", "maxclients", {}}, QuakeWorldPlayer);
    reply.result.dialect = Dialect::QuakeWorld;
    ReadServerFacts(reply.result);
    return reply;
}

std::optional<int> AddQuakeWorldStatusPlayers(std::string_view packet, QueryResult& result) {
    const std::optional<std::string_view> body = Body(packet, kQuakeWorldWord);
    if (!body || body->empty() || (*body)[0] == '\\') {
        return std::nullopt;
    }
    const int added = AddPlayerLines(*body, 0, QuakeWorldPlayer, result);
    result.playersComplete = int(result.players.size()) == result.server.players;
    ReadServerFacts(result);
    return added;
}

}  // namespace tarnel
