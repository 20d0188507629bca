// The game a server's answer tells of; see server_facts.h.
#include "core/servers/server_facts.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/text/ascii.h"

namespace tarnel {

namespace {

// mvdsv and FTE put this before a spectator's name in a "status" answer.
constexpr std::string_view kSpectatorMark = "\\s\\";

std::optional<std::string_view> Rule(const QueryResult& result, std::string_view name) {
    for (const RuleInfo& rule : result.rules) {
        if (rule.name == name) {
            return rule.value;
        }
    }
    return std::nullopt;
}

std::optional<int> Whole(std::string_view text) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return EqualAsciiNoCase(text.substr(0, start.size()), start);
}

// QuakeWorld servers name their game dir "*gamedir"; darkplaces its mod "modname" beside the
// game it plays ("gamename", "DarkPlaces-Quake"), which stands in when there is no mod.
std::string ModOf(const QueryResult& result) {
    for (const char* key : {"*gamedir", "modname", "gamedir", "gamename"}) {
        const auto value = Rule(result, key);
        if (value && !value->empty()) {
            return std::string(*value);
        }
    }
    return {};
}

// KTX names its mode; otherwise the rules every Quake game has say as much as can be said.
std::string ModeOf(const QueryResult& result) {
    if (const auto mode = Rule(result, "mode"); mode && !mode->empty()) {
        return std::string(*mode);
    }
    const auto number = [&result](const char* key) {
        const auto value = Rule(result, key);
        return value ? Whole(*value).value_or(0) : 0;
    };
    if (number("teamplay") > 0) {
        return "team";
    }
    if (number("deathmatch") > 0) {
        return "ffa";
    }
    if (number("coop") > 0) {
        return "coop";
    }
    return {};
}

std::string EngineOf(const QueryResult& result) {
    if (const auto version = Rule(result, "*version")) {
        if (StartsWithNoCase(*version, "FTE")) {
            return "FTE";
        }
        if (StartsWithNoCase(*version, "MVDSV")) {
            return "mvdsv";
        }
        return {};
    }
    const auto game = Rule(result, "gamename");
    if (result.dialect == Dialect::DarkPlaces && game && StartsWithNoCase(*game, "DarkPlaces")) {
        return "darkplaces";
    }
    return {};
}

void MarkPlayer(PlayerInfo& player, const std::string& engine) {
    if (player.kind != PlayerKind::Human) {
        return;
    }
    if (std::string_view(player.name).substr(0, kSpectatorMark.size()) == kSpectatorMark) {
        player.name.erase(0, kSpectatorMark.size());
        player.kind = PlayerKind::Spectator;
    } else if (engine == "darkplaces" && player.ping == 0) {
        player.kind = PlayerKind::Bot;
    }
}

}  // namespace

void ReadServerFacts(QueryResult& result) {
    ServerFacts& facts = result.facts;
    facts.mod = ModOf(result);
    facts.mode = ModeOf(result);
    facts.engine = EngineOf(result);
    facts.bots = 0;
    facts.spectators = 0;
    for (PlayerInfo& player : result.players) {
        MarkPlayer(player, facts.engine);
        facts.bots += player.kind == PlayerKind::Bot ? 1 : 0;
        facts.spectators += player.kind == PlayerKind::Spectator ? 1 : 0;
    }
    const int players = std::max(result.server.players, 0);
    if (const auto bots = Rule(result, "bots")) {
        facts.bots = Whole(*bots).value_or(facts.bots);
    }
    facts.spectators = std::min(facts.spectators, players);
    facts.bots = std::min(facts.bots, players - facts.spectators);
    facts.humans = players - facts.spectators - facts.bots;
}

bool IsFull(const ServerFacts& facts, int maxPlayers) {
    return maxPlayers > 0 && facts.humans + facts.bots >= maxPlayers;
}

}  // namespace tarnel
