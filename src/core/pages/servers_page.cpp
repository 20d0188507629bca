// The servers page's text; see servers_page.h.
#include "core/pages/servers_page.h"

#include <algorithm>
#include <optional>

#include "core/text/game_text.h"
#include "core/servers/ipv4_address.h"
#include "core/startup/server_link.h"
#include "core/text/unicode.h"
#include "core/pages/server_row.h"
#include "core/pages/web_text.h"

namespace tarnel {

namespace {

constexpr const char* kLineEnd = "\r\n";

constexpr const char* kHeadBeforeStyle =
    R"(<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN"><html><head><meta http-equiv="Content-Type" content="text/html; charset=utf-8"><meta name="GENERATOR" content="tarnel"><title>Quake servers</title><style>td{font-family:Arial,sans-serif;font-size:small;padding:1px 6px;vertical-align:top} th{font-family:Arial,sans-serif;font-size:small;color:#808080;text-align:left;padding:1px 6px} )";
constexpr const char* kHeadAfterStyle =
    R"(</style></head><body bgcolor="#000000" text="#FFFFFF" topmargin="0" leftmargin="0"><h1>Quake servers the master servers list</h1>)";
constexpr const char* kEnding = "</body></html>";
constexpr const char* kMastersOpening =
    R"(<table border="0" cellspacing="2"><tr><th>Master server</th><th>Kind</th><th>Answer</th></tr>)";
constexpr const char* kServersOpening =
    R"(<table class="servers" border="0" cellspacing="2"><tr><th>Host name</th><th></th><th>Address</th><th>Game</th><th>Mod</th><th>Mode</th><th>Map</th><th>Players</th><th>Ping</th><th>Saved</th><th>Who plays</th></tr>)";

struct MasterStateText {
    MasterState state;
    const char* words;
};

constexpr MasterStateText kMasterStateWords[] = {
    {MasterState::Listed, "listed"},
    {MasterState::NoAnswer, "no answer"},
    {MasterState::Unreadable, "no list in its answer"},
    {MasterState::UnknownHost, "unknown host"},
    {MasterState::NameServiceDown, "name service out of reach"},
    {MasterState::NotResolved, "name not resolved in time"},
    {MasterState::PortClosed, "port closed"},
    {MasterState::NetworkUnreachable, "network unreachable"},
    {MasterState::Failed, "could not ask"},
    {MasterState::SameMaster, "the same master as"},
};

const char* Words(MasterState state) {
    for (const MasterStateText& known : kMasterStateWords) {
        if (known.state == state) {
            return known.words;
        }
    }
    return "";
}

std::string Cell(const std::string& escaped) {
    return "<td>" + escaped + "</td>";
}

std::string Sentence(const std::string& escaped) {
    return "<p><font face=\"Arial\" size=\"2\">" + escaped + "</font></p>" + kLineEnd;
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

bool Answered(const FoundRow& row) {
    return row.status.state == FavouriteState::Answered;
}

// What one master gave, and what of it was left out and why.
std::string MasterAnswer(const MasterRow& row) {
    const MasterCounts& c = row.counts;
    if (row.state == MasterState::SameMaster) {
        return std::string(Words(row.state)) + " " + row.sameAs;
    }
    const std::string late = c.late > 0 ? "; " + Plural(c.late, "packet", "packets") +
                                              " left unread: they came after the time was up"
                                        : "";
    if (row.state != MasterState::Listed) {
        std::string text = Words(row.state);
        if (c.unreadable > 0) {
            text += " (" + Plural(c.unreadable, "unreadable packet", "unreadable packets") + ")";
        }
        if (c.capped) {
            text += "; stopped reading after 64 KB";
        }
        return text + late;
    }
    std::string text = Plural(c.entries, "server listed", "servers listed") + ", " +
                       std::to_string(c.added) + " new";
    if (c.repeated > 0) {
        text += ", " + std::to_string(c.repeated) + " listed already";
    }
    const struct {
        std::size_t count;
        const char* why;
    } leftOut[] = {
        {c.reserved, "at reserved, multicast or broadcast addresses"},
        {c.local, "at loopback or private addresses from a public master"},
        {c.badPort, "with port 0"},
        {c.manyPorts, "past 16 ports on one address"},
        {c.overLimit, "past 4096 servers in all"},
    };
    std::string reasons;
    for (const auto& [count, why] : leftOut) {
        if (count > 0) {
            reasons += (reasons.empty() ? "" : ", ") + std::to_string(count) + " " + why;
        }
    }
    if (!reasons.empty()) {
        text += "; " + std::to_string(c.LeftOut()) + " left out: " + reasons;
    }
    if (c.cutBytes > 0) {
        text += "; " + Plural(c.cutBytes, "byte", "bytes") + " making no whole entry";
    }
    if (c.unreadable > 0) {
        text += "; " + Plural(c.unreadable, "unreadable packet", "unreadable packets");
    }
    if (c.capped) {
        text += "; stopped reading after 64 KB";
    }
    return text + late;
}

// One sentence per reason, however long the setting: its first entries, then how many more.
std::string LeftOutSentence(LeftOutReason reason, const LeftOutEntries& entries) {
    if (entries.count == 0) {
        return "";
    }
    std::string why;
    switch (reason) {
        case LeftOutReason::NotAnEntry:
            why = "not a master or game name";
            break;
        case LeftOutReason::PastMasters:
            why = "past the " + std::to_string(kMaxMasters) + " masters";
            break;
        case LeftOutReason::PastGames:
            why = "past the " + std::to_string(kMaxGames) + " game names";
            break;
    }
    std::string named;
    for (const std::string& entry : entries.named) {
        named += (named.empty() ? "" : ", ") + HtmlEscaped(CutForTable(entry));
    }
    if (entries.count > entries.named.size()) {
        named += " and " + std::to_string(entries.count - entries.named.size()) + " more";
    }
    return Sentence("Left out of the settings, " + why + ": " + named);
}

std::string MasterLine(const MasterRow& row) {
    std::string where = row.master.host + ":" + std::to_string(row.master.port);
    if (!row.address.empty() && row.address != row.master.host) {
        where += " (" + row.address + ")";
    }
    return "<tr>" + Cell(HtmlEscaped(where)) + Cell(MasterKindName(row.master.kind)) +
           Cell(HtmlEscaped(MasterAnswer(row))) + "</tr>" + kLineEnd;
}

// With `players`, the names of its players as well as their count.
std::string ServerLine(const FoundRow& row, bool players) {
    const std::string ip = Ipv4Text(row.where.address);
    const std::string port = std::to_string(row.where.port);
    const FavouriteStatus& status = row.status;
    const std::string name = Answered(row) ? ReadableServerText(status.server.hostName) : "";
    // Encoded, the links hold no character that HTML would take for markup.
    const std::optional<std::string> check =
        ServerCheckLink(ip, port, ReadableGameText(status.server.hostName), SameText);
    // A server that did not answer is named by its address.
    const std::string shown = HtmlEscaped(name.empty() ? ip + ":" + port : name);
    std::string text = "<tr class=\"server\"" + RowAttributes(status, name, ip + ":" + port) + ">";
    if (check) {
        const std::string join =
            "tarnel://connect/" + check->substr(std::string_view("tarnel://check/").size());
        text += Cell("<a class=\"join\" href=\"" + join + "\"><strong>" + shown + "</strong></a>") +
                Cell("<a class=\"check\" href=\"" + *check + "\" aria-label=\"Check " + shown +
                     "\">check</a>");
    } else {
        text += Cell("<strong>" + shown + "</strong>") + Cell("");
    }
    text += Cell(ip + ":" + port);
    if (Answered(row)) {
        text += Cell(GameText(status)) + Cell(ServerText(status.facts.mod)) +
                Cell(ServerText(status.facts.mode)) + Cell(ServerText(status.server.map)) +
                Cell(PlayersCount(status)) + Cell(std::to_string(status.pingMs) + " ms");
    } else {
        text += Cell(MasterKindName(row.kind)) + R"(<td colspan="5"><font color="#808080">)" +
                StateWords(status.state) + LastAnsweredText(status) + "</font></td>";
    }
    text += Cell(row.saved ? "saved" : "");
    text += Cell(players ? PlayersList(status) : "");
    text += "</tr>";
    text += kLineEnd;
    return text;
}

}  // namespace

std::string AskingMastersStatus(std::size_t masters) {
    return "Asking " + Plural(masters, "master server", "master servers") + "..";
}

std::string FindProgress(std::size_t answered, std::size_t total) {
    return "Servers: " + std::to_string(answered) + " of " + std::to_string(total) + " answered";
}

void SortFound(std::vector<FoundRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const FoundRow& a, const FoundRow& b) {
        return ListedBefore(a.status, b.status);
    });
}

std::string ServersPageText(const ServersPageInput& input, std::size_t maxBytes) {
    std::string text = std::string(kHeadBeforeStyle) + kPageStyle + kHeadAfterStyle +
                       std::string(input.top) + kLineEnd;

    std::size_t listing = 0;
    for (const MasterRow& row : input.masters) {
        listing += row.state == MasterState::Listed ? 1 : 0;
    }
    std::size_t answered = 0;
    long long players = 0;
    for (const FoundRow& row : input.servers) {
        if (Answered(row)) {
            ++answered;
            players += row.status.facts.humans;
        }
    }
    text += Sentence(Plural(input.servers.size(), "server", "servers") + " from " +
                     Plural(listing, "master", "masters") + ", " + std::to_string(answered) +
                     " answered, " + Plural(std::size_t(players), "player", "players"));
    const std::string findLink =
        Sentence("<a href=\"" + std::string(kFindLink) + "\">Find more servers</a>");
    text += findLink;

    if (input.masters.empty()) {
        text += Sentence(HtmlEscaped(std::string("No master server is set: the section [") +
                                     kMastersSection + "] of " + "tarnel.ini names none."));
    } else {
        text += kMastersOpening;
        text += kLineEnd;
        for (const MasterRow& row : input.masters) {
            text += MasterLine(row);
        }
        text += "</table>";
        text += kLineEnd;
    }
    for (std::size_t reason = 0; reason < kLeftOutReasons; ++reason) {
        text += LeftOutSentence(LeftOutReason(reason), input.leftOut[reason]);
    }

    text += kServersOpening;
    text += kLineEnd;
    const std::string ending =
        std::string("</table>") + kLineEnd + findLink +
        Sentence(HtmlEscaped(std::string(input.date) + " " + std::string(input.time))) + kEnding +
        kLineEnd;
    // Room for the ending and the sentences that say what was cut.
    const std::size_t reserve = ending.size() + 400;
    // The players' names go first where the page would grow too large, from the last rows up:
    // each row keeps its names while the rows after it still fit without theirs.
    const std::size_t count = input.servers.size();
    std::vector<std::size_t> restWithoutNames(count + 1, 0);
    for (std::size_t i = count; i-- > 0;) {
        restWithoutNames[i] = restWithoutNames[i + 1] + ServerLine(input.servers[i], false).size();
    }
    std::size_t shown = 0;
    std::size_t unnamed = 0;
    for (const FoundRow& row : input.servers) {
        std::string line = ServerLine(row, true);
        const bool named =
            row.status.players.empty() ||
            text.size() + line.size() + restWithoutNames[shown + 1] + reserve <= maxBytes;
        if (!named) {
            line = ServerLine(row, false);
        }
        if (text.size() + line.size() + reserve > maxBytes) {
            break;
        }
        text += line;
        ++shown;
        unnamed += named ? 0 : 1;
    }
    text += "</table>";
    text += kLineEnd;
    if (unnamed > 0) {
        text += Sentence("The players of " + Plural(unnamed, "server are", "servers are") +
                         " not listed, only counted: the page would have grown too large.");
    }
    if (shown < count) {
        text += Sentence(std::to_string(count - shown) +
                         " more servers are not shown: the page would have grown too large.");
    }
    text += ending.substr(std::string_view("</table>\r\n").size());
    return text;
}

}  // namespace tarnel
