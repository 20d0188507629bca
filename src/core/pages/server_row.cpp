// The shared parts of a server's row; see server_row.h.
#include "core/pages/server_row.h"

#include <cstdlib>

#include "core/pages/friends_playing.h"
#include "core/pages/status_page.h"
#include "core/pages/web_text.h"
#include "core/servers/server_facts.h"
#include "core/text/ascii.h"
#include "core/text/game_text.h"

namespace tarnel {

namespace {

// Enough for any real name; a longer one would only widen the table past the screen.
constexpr std::size_t kMaxShownText = 80;
// Up to this many players are listed open; more fold under a line that counts them.
constexpr std::size_t kMaxOpenPlayers = 4;

std::string Lower(std::string text) {
    for (char& c : text) {
        c = AsciiLower(c);
    }
    return text;
}

std::string Attribute(const char* name, const std::string& escaped) {
    return std::string(" ") + name + "=\"" + escaped + "\"";
}

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

const char* KindWord(PlayerKind kind) {
    switch (kind) {
        case PlayerKind::Bot:
            return "bot";
        case PlayerKind::Spectator:
            return "spectator";
        case PlayerKind::Human:
            break;
    }
    return "human";
}

// Frags, connected time and ping where the dialect reports them; spectators have no frags.
std::string PlayerLine(const PlayerInfo& player, const std::string& dialect) {
    std::string line = "<li><span class=\"player\" data-kind=\"" +
                       std::string(KindWord(player.kind)) + "\">" + ServerText(player.name) +
                       "</span>" + StarUnlessBot(player);
    if (player.kind == PlayerKind::Spectator) {
        line += " (spectator)";
    } else {
        line += player.kind == PlayerKind::Bot ? " (bot)" : "";
        line += " " + Counted(player.frags, "frag", "frags");
    }
    if (dialect != "DarkPlaces") {
        line += ", " + ConnectedTime(player.seconds);
    }
    // mvdsv and FTE send a spectator's ping negated; a bot's 0 says nothing.
    const int ping = player.kind == PlayerKind::Spectator ? std::abs(player.ping) : player.ping;
    if (ping >= 0 && dialect != "NetQuake" && player.kind != PlayerKind::Bot) {
        line += ", " + std::to_string(ping) + " ms";
    }
    return line + "</li>";
}

bool Answered(const FavouriteStatus& status) {
    return status.state == FavouriteState::Answered;
}

}  // namespace

std::string CutForTable(std::string_view text) {
    if (text.size() <= kMaxShownText) {
        return std::string(text);
    }
    std::size_t end = kMaxShownText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end)) + "...";
}

std::string ReadableServerText(std::string_view text) {
    return CutForTable(ReadableGameText(text));
}

std::string ServerText(std::string_view text) {
    return HtmlEscaped(ReadableServerText(text));
}

const char* RowState(const FavouriteStatus& status) {
    if (!Answered(status)) {
        return "no answer";
    }
    if (IsFull(status.facts, status.server.maxPlayers)) {
        return "full";
    }
    return status.facts.humans > 0 ? "answered" : "empty";
}

std::string RowAttributes(const FavouriteStatus& status, std::string_view name,
                          std::string_view address) {
    const bool answered = Answered(status);
    const ServerFacts& facts = status.facts;
    std::string text =
        Attribute("data-name", HtmlEscaped(name)) + Attribute("data-address", HtmlEscaped(address));
    text += Attribute("data-map", answered ? ServerText(status.server.map) : "");
    text += Attribute("data-mod", answered ? Lower(ServerText(facts.mod)) : "");
    text += Attribute("data-mode", answered ? ServerText(facts.mode) : "");
    text += Attribute("data-dialect", answered ? HtmlEscaped(status.dialect) : "");
    text += Attribute("data-engine", answered ? facts.engine : "");
    text += Attribute("data-players", std::to_string(answered ? facts.humans : 0));
    text += Attribute("data-bots", std::to_string(answered ? facts.bots : 0));
    text += Attribute("data-spectators", std::to_string(answered ? facts.spectators : 0));
    text += Attribute("data-max", std::to_string(answered ? status.server.maxPlayers : 0));
    text += Attribute("data-ping", answered ? std::to_string(status.pingMs) : "");
    text += Attribute("data-state", RowState(status));
    return text;
}

std::string PlayersCount(const FavouriteStatus& status) {
    const ServerFacts& facts = status.facts;
    std::string text =
        std::to_string(facts.humans) + " / " + std::to_string(status.server.maxPlayers);
    if (facts.bots > 0) {
        text += ", " + Counted(facts.bots, "bot", "bots");
    }
    if (facts.spectators > 0) {
        text += ", " + Counted(facts.spectators, "spectator", "spectators");
    }
    if (IsFull(facts, status.server.maxPlayers)) {
        text += " <strong class=\"full\">full</strong>";
    }
    return text;
}

std::string PlayersList(const FavouriteStatus& status) {
    if (!Answered(status) || status.players.empty()) {
        return {};
    }
    std::string list = "<ul class=\"players\">";
    for (const PlayerInfo& player : status.players) {
        list += PlayerLine(player, status.dialect);
    }
    const int unlisted = status.server.players - int(status.players.size());
    if (unlisted > 0) {
        list += "<li>" + Counted(unlisted, "more player", "more players") + " not listed</li>";
    }
    list += "</ul>";
    if (status.players.size() <= kMaxOpenPlayers) {
        return list;
    }
    return "<details><summary>" + Counted(int(status.players.size()), "player", "players") +
           "</summary>" + list + "</details>";
}

std::string GameText(const FavouriteStatus& status) {
    std::string text = HtmlEscaped(status.dialect);
    if (!status.facts.engine.empty()) {
        text += ", " + status.facts.engine;
    }
    return text;
}

}  // namespace tarnel
