// The status page's text; see status_page.h.
#include "core/pages/status_page.h"

#include <algorithm>
#include <cstdlib>

#include "core/pages/addresses.h"
#include "core/pages/friends_playing.h"
#include "core/pages/server_row.h"
#include "core/pages/servers_page.h"
#include "core/pages/web_text.h"
#include "core/startup/server_link.h"
#include "core/text/game_text.h"
#include "core/text/unicode.h"

namespace tarnel {

namespace {

constexpr const char* kLineEnd = "\r\n";

constexpr const char* kHeadBeforeTitle =
    R"(<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN"><html><head><meta http-equiv="Content-Type" content="text/html; charset=utf-8"><meta name="GENERATOR" content="tarnel"><title>)";
constexpr const char* kHeadAfterTitle =
    R"(</title><style>td{font-family:Arial,sans-serif;font-size:small;padding:1px 6px;vertical-align:top} th{font-family:Arial,sans-serif;font-size:small;color:#808080;text-align:left;padding:1px 6px} .swatch{display:inline-block;width:14px;height:10px;border:1px solid #808080} )";
constexpr const char* kHeadAfterStyle =
    R"(</style></head><body bgcolor="#000000" text="#FFFFFF" topmargin="0" leftmargin="0"><h1>)";
constexpr const char* kEnding = "</body></html>";

// My own picks of the sixteen player colours, as they look in the game.
constexpr const char* kPlayerColours[16] = {
    "#C8C8C8", "#8B5A2B", "#8CA0D2", "#3C8C3C", "#C83232", "#A08C28", "#E68C28", "#E6AA8C",
    "#A050A0", "#C8508C", "#C8B48C", "#3CA08C", "#E6DC3C", "#3C50C8", "#FF7800", "#FF7800"};

std::string FromServer(std::string_view text) {
    return HtmlEscaped(ReadableGameText(text));
}

std::string Row(std::string_view label, const std::string& escapedValue) {
    std::string text = R"(<tr><td><font color="#808080">)";
    text += label;
    text += "</font></td><td>";
    text += escapedValue;
    text += "</td></tr>";
    text += kLineEnd;
    return text;
}

std::string Sentence(const std::string& escaped) {
    return "<p><font face=\"Arial\" size=\"2\">" + escaped + "</font></p>" + kLineEnd;
}

std::string Swatch(int colour) {
    return std::string(R"(<span class="swatch" style="background:)") + PlayerColour(colour) +
           R"("></span>)";
}

// What each dialect tells of a player, as the table's columns.
struct PlayerColumns {
    bool colours;
    bool connected;
    bool ping;
    bool team = false;  // where any player has one
};

PlayerColumns ColumnsOf(Dialect dialect) {
    switch (dialect) {
        case Dialect::DarkPlaces:
            return {false, false, true};
        case Dialect::QuakeWorld:
            return {true, true, true};
        default:
            return {true, true, false};
    }
}

// Rows are left out once the page has this much, so that whatever a server sends the page stays
// under a megabyte.
constexpr std::size_t kMaxPageBytes = 960 * 1024;

std::string LeftOut(std::size_t count, const char* what) {
    return Sentence(std::to_string(count) + " more " + what +
                    " left out, so that this page stays small.");
}

std::string PlayerRow(const PlayerInfo& player, const PlayerColumns& columns) {
    const char* kind = player.kind == PlayerKind::Bot         ? " (bot)"
                       : player.kind == PlayerKind::Spectator ? " (spectator)"
                                                              : "";
    // A spectator has no frags; mvdsv and FTE send its ping negated.
    const bool spectator = player.kind == PlayerKind::Spectator;
    std::string row = "<tr><td>" + FromServer(player.name) + StarUnlessBot(player) + kind +
                      "</td><td align=\"right\">" +
                      (spectator ? "" : std::to_string(player.frags)) + "</td>";
    if (columns.colours) {
        row += "<td>" + Swatch(player.shirt) + "</td><td>" + Swatch(player.pants) + "</td>";
    }
    if (columns.connected) {
        row += "<td align=\"right\">" + ConnectedTime(player.seconds) + "</td>";
    }
    if (columns.ping) {
        row += "<td align=\"right\">" +
               std::to_string(spectator ? std::abs(player.ping) : player.ping) + "</td>";
    }
    if (columns.team) {
        row += "<td>" + FromServer(player.team) + "</td>";
    }
    return row + "</tr>" + kLineEnd;
}

void AddPlayersTable(const QueryResult& result, std::string& text) {
    if (result.playersNotSent) {
        text += Sentence(
            "The server counted its players without listing them: the list did not "
            "fit in its answer.");
    } else if (!result.playersComplete) {
        text += Sentence(std::to_string(result.players.size()) + " of " +
                         std::to_string(result.server.players) + " players listed.");
    }
    if (result.players.empty()) {
        return;
    }
    PlayerColumns columns = ColumnsOf(result.dialect);
    columns.team = std::any_of(result.players.begin(), result.players.end(),
                               [](const PlayerInfo& player) { return !player.team.empty(); });
    text += R"(<table border="0" cellspacing="2"><tr><th>Player</th><th>Frags</th>)";
    text += columns.colours ? "<th>Shirt</th><th>Pants</th>" : "";
    text += columns.connected ? "<th>Connected</th>" : "";
    text += columns.ping ? "<th>Ping</th>" : "";
    text += columns.team ? "<th>Team</th>" : "";
    text += "</tr>";
    text += kLineEnd;
    std::size_t listed = 0;
    for (const PlayerInfo& player : result.players) {
        if (text.size() > kMaxPageBytes) {
            break;
        }
        text += PlayerRow(player, columns);
        ++listed;
    }
    text += "</table>";
    text += kLineEnd;
    if (listed < result.players.size()) {
        text += LeftOut(result.players.size() - listed, "players");
    }
}

void AddRulesTable(const QueryResult& result, std::string& text) {
    if (result.rules.empty()) {
        return;
    }
    text += R"(<table border="0" cellspacing="2"><tr><th>Rule</th><th>Value</th></tr>)";
    text += kLineEnd;
    std::size_t listed = 0;
    for (const RuleInfo& rule : result.rules) {
        if (text.size() > kMaxPageBytes) {
            break;
        }
        text += "<tr><td>" + FromServer(rule.name) + "</td><td>" + FromServer(rule.value) +
                "</td></tr>" + kLineEnd;
        ++listed;
    }
    text += "</table>";
    text += kLineEnd;
    if (listed < result.rules.size()) {
        text += LeftOut(result.rules.size() - listed, "rules");
    } else if (result.detailsCut) {
        text += Sentence("The server sent more than a check keeps; the rest was left out.");
    } else if (!result.rulesComplete) {
        text += Sentence("The server gave no more rules within the time.");
    }
}

std::string PingRow(const QueryResult& result) {
    if (!result.pingFromFirstMs) {
        return std::to_string(result.pingMs) + " ms";
    }
    return std::to_string(result.pingMs) + " or " + std::to_string(*result.pingFromFirstMs) +
           " ms: the answer came after the request was repeated, and may answer either";
}

}  // namespace

const char* PlayerColour(int number) {
    return kPlayerColours[number >= 0 && number < 16 ? number : 0];
}

std::string ConnectedTime(std::int32_t seconds) {
    const std::int32_t total = seconds > 0 ? seconds : 0;
    const std::int32_t hours = total / 3600;
    const std::int32_t minutes = total / 60 % 60;
    const std::int32_t rest = total % 60;
    const auto twoDigits = [](std::int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    if (hours > 0) {
        return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(rest);
    }
    return std::to_string(minutes) + ":" + twoDigits(rest);
}

std::string StatusPageText(const StatusPageInput& input) {
    const ServerEntry& entry = input.entry;
    const QueryResult& result = input.result;
    const bool answered = result.outcome == QueryOutcome::Answered;
    std::string text = kHeadBeforeTitle;
    text += "Tarnel status: " + HtmlEscaped(entry.name);
    text += kHeadAfterTitle;
    text += kPageStyle;
    text += kHeadAfterStyle;
    text += "Status of " + HtmlEscaped(entry.name) + "</h1>";
    text += input.top;
    text += kLineEnd;
    // Encoded, the links hold no character that HTML would take for markup.
    const std::optional<std::string> check =
        ServerCheckLink(entry.ip, entry.port, entry.name, SameText);
    std::string links = check ? "<a href=\"" + *check + "\">Check again</a> | " : "";
    links += "<a href=\"" + std::string(kFindLink) + "\">Find more servers</a>";
    text += Sentence(links);
    text += R"(<table border="0" cellspacing="4">)";
    text += Row("Server", "<strong>" + HtmlEscaped(entry.name) + "</strong>");
    if (answered) {
        text += Row("Host name", FromServer(result.server.hostName));
    }
    std::string address = HtmlEscaped(entry.ip) + ":" + HtmlEscaped(entry.port);
    if (!result.address.empty() && result.address != entry.ip) {
        address += " (" + HtmlEscaped(result.address) + ")";
    }
    text += Row("Address", address);
    if (answered) {
        text += Row("Map", FromServer(result.server.map));
        const FavouriteStatus summary = AnsweredStatus(result, DialectName(result.dialect));
        text += Row("Players", PlayersCount(summary));
        text += Row("Ping", PingRow(result));
        text += Row("Protocol", GameText(summary));
        if (!result.facts.mod.empty()) {
            text += Row("Mod", FromServer(result.facts.mod));
        }
        if (!result.facts.mode.empty()) {
            text += Row("Mode", FromServer(result.facts.mode));
        }
    }
    text += Row("Checked", HtmlEscaped(input.date) + " " + HtmlEscaped(input.time));
    text += "</table>";
    text += kLineEnd;
    if (answered) {
        AddPlayersTable(result, text);
        AddRulesTable(result, text);
    } else {
        text += Sentence(HtmlEscaped(FailureSentence(result, entry.ip, entry.port)));
    }
    // Encoded, the address holds no character that HTML would take for markup.
    text += Sentence("<a href=\"" + StatusPageAddress(entry.ip, entry.port) +
                     "\">The server's page on the status service</a>");
    text += input.favourites;
    text += Sentence(links);
    text += kEnding;
    text += kLineEnd;
    return text;
}

}  // namespace tarnel
