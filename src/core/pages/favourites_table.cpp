// The favourites table's text and order; see favourites_table.h.
#include "core/pages/favourites_table.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "core/pages/server_row.h"
#include "core/pages/web_text.h"
#include "core/servers/server_facts.h"

namespace tarnel {

namespace {

constexpr const char* kLineEnd = "\r\n";
// A link longer than this comes from a file no one wrote by hand; it is left out, not cut.
constexpr std::size_t kMaxLinkText = 1024;

constexpr const char* kTableOpening =
    R"(<table class="servers" border="0" cellspacing="2"><tr><th>Server</th><th></th><th>Host name</th><th>Address</th><th>Game</th><th>Mod</th><th>Mode</th><th>Map</th><th>Players</th><th>Ping</th><th>Who plays</th></tr>)";

struct StateText {
    FavouriteState state;
    const char* words;
};

constexpr StateText kStateWords[] = {
    {FavouriteState::Answered, "answered"},
    {FavouriteState::NoAnswer, "no answer"},
    {FavouriteState::PortClosed, "port closed"},
    {FavouriteState::UnknownHost, "unknown host"},
    {FavouriteState::NotResolved, "name not resolved in time"},
    {FavouriteState::NetworkUnreachable, "network unreachable"},
    {FavouriteState::NetworkFailed, "could not ask"},
    {FavouriteState::UnreadableReply, "unreadable reply"},
    {FavouriteState::BadPort, "bad port"},
    {FavouriteState::UnreadableFile, "unreadable file"},
    {FavouriteState::NotAsked, "not asked in time"},
};

std::string FromFile(std::string_view text) {
    return HtmlEscaped(CutForTable(text));
}

std::string Cell(const std::string& escaped) {
    return "<td>" + escaped + "</td>";
}

bool Answered(const FavouriteRow& row) {
    return row.status.state == FavouriteState::Answered;
}

}  // namespace

FavouriteState StateOf(QueryOutcome outcome) {
    switch (outcome) {
        case QueryOutcome::Answered:
            return FavouriteState::Answered;
        case QueryOutcome::NoAnswer:
            return FavouriteState::NoAnswer;
        case QueryOutcome::PortClosed:
            return FavouriteState::PortClosed;
        case QueryOutcome::UnknownHost:
            return FavouriteState::UnknownHost;
        case QueryOutcome::NetworkUnreachable:
            return FavouriteState::NetworkUnreachable;
        case QueryOutcome::Unreadable:
            return FavouriteState::UnreadableReply;
        case QueryOutcome::BadPort:
            return FavouriteState::BadPort;
        case QueryOutcome::NotResolved:
            return FavouriteState::NotResolved;
        default:
            return FavouriteState::NetworkFailed;
    }
}

const char* StateWords(FavouriteState state) {
    for (const StateText& known : kStateWords) {
        if (known.state == state) {
            return known.words;
        }
    }
    return "";
}

std::string LastAnsweredText(const FavouriteStatus& status) {
    return status.lastAnswered.empty() ? std::string() : ", " + HtmlEscaped(status.lastAnswered);
}

FavouriteStatus AnsweredStatus(const QueryResult& result, std::string dialect) {
    FavouriteStatus status;
    status.state = FavouriteState::Answered;
    status.server = result.server;
    status.dialect = std::move(dialect);
    status.facts = result.facts;
    const std::size_t kept = std::min(result.players.size(), kMaxKeptPlayers);
    status.players.assign(result.players.begin(), result.players.begin() + kept);
    return status;
}

bool ListedBefore(const FavouriteStatus& a, const FavouriteStatus& b) {
    constexpr int kNoAnswer = 6;
    // Humans joinable, humans full, bots joinable, bots full, no one, no answer of any kind.
    const auto group = [](const FavouriteStatus& status) {
        if (status.state != FavouriteState::Answered) {
            return kNoAnswer;
        }
        const int full = IsFull(status.facts, status.server.maxPlayers) ? 1 : 0;
        if (status.facts.humans > 0) {
            return full;
        }
        return status.facts.bots > 0 ? 2 + full : 4 + full;
    };
    const int ga = group(a);
    const int gb = group(b);
    if (ga != gb) {
        return ga < gb;
    }
    return ga < kNoAnswer && a.pingMs < b.pingMs;
}

void SortFavourites(std::vector<FavouriteRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const FavouriteRow& a, const FavouriteRow& b) {
        return ListedBefore(a.status, b.status);
    });
}

std::vector<std::optional<std::size_t>> RowsHoldingAnswers(const std::vector<FavouriteRow>& rows) {
    std::vector<std::optional<std::size_t>> holders(rows.size());
    std::map<std::string_view, std::size_t> holder;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].server.empty()) {
            continue;
        }
        const auto [known, added] = holder.emplace(rows[i].server, i);
        if (!added && rows[i].checked && !rows[known->second].checked) {
            known->second = i;
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].server.empty() && holder[rows[i].server] != i) {
            holders[i] = holder[rows[i].server];
        }
    }
    return holders;
}

std::string AnsweredLine(const std::vector<FavouriteRow>& rows) {
    const std::vector<std::optional<std::size_t>> holders = RowsHoldingAnswers(rows);
    std::size_t servers = 0;
    std::size_t answered = 0;
    long long players = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (holders[i]) {
            continue;
        }
        ++servers;
        if (Answered(rows[i])) {
            ++answered;
            players += rows[i].status.facts.humans;
        }
    }
    return std::to_string(answered) + " of " + std::to_string(servers) +
           (servers == 1 ? " server" : " servers") + " answered, " + std::to_string(players) +
           (players == 1 ? " player" : " players");
}

std::string FavouritesProgress(std::size_t answered, std::size_t total) {
    return "Favourites: " + std::to_string(answered) + " of " + std::to_string(total) + " answered";
}

FavouritesTableText::FavouritesTableText(std::string_view serverDir, TextConversion ansiToUtf8)
    : serverDir_(FileAddressText(serverDir)), ansiToUtf8_(std::move(ansiToUtf8)) {}

std::string FavouritesTableText::Row(const FavouriteRow& row, std::size_t number,
                                     const FavouriteRow* holder, std::size_t holderNumber) const {
    const ServerEntry& entry = row.entry;
    const std::string name = FromFile(entry.name);
    // The name is the join link; a file too long for a link shows its name alone.
    std::string join = "<strong>" + name + "</strong>";
    if (row.fileName.size() <= kMaxLinkText) {
        join = R"(<a class="join" href="file://)" + serverDir_ + FileAddressText(row.fileName) +
               "\">" + join + "</a>";
    }
    // Encoded values hold no character that HTML would take for markup.
    const std::optional<std::string> check =
        entry.ip.size() + entry.port.size() + entry.name.size() <= kMaxLinkText
            ? ServerCheckLink(entry.ip, entry.port, entry.name, ansiToUtf8_)
            : std::nullopt;
    const FavouriteStatus& status = holder ? holder->status : row.status;
    const bool answered = Answered(row) && !holder;
    const std::string address = FromFile(entry.ip) + ":" + FromFile(entry.port);
    // A file not read names no address at all.
    const std::string where = !row.server.empty() ? row.server
                              : entry.ip.empty() && entry.port.empty()
                                  ? std::string()
                                  : entry.ip + ":" + entry.port;
    std::string text =
        "<tr class=\"server\"" +
        RowAttributes(status, answered ? ReadableServerText(status.server.hostName) : entry.name,
                      where);
    if (holder) {
        text += " data-copy-of=\"" + HtmlEscaped(holder->server) + "\"";
    }
    text += ">" + Cell(R"(<a name="row)" + std::to_string(number) + "\"></a>" + join);
    text += Cell(check ? "<a class=\"check\" href=\"" + *check + "\" aria-label=\"Check " + name +
                             "\">check</a>"
                       : std::string());
    text += Cell(answered ? ServerText(status.server.hostName) : std::string());
    text += Cell(address);
    if (holder) {
        text += R"(<td colspan="6"><font color="#808080">the same server as <a href="#row)" +
                std::to_string(holderNumber) + "\">" + FromFile(holder->entry.name) +
                "</a></font></td><td></td>";
    } else if (answered) {
        text += Cell(GameText(status)) + Cell(ServerText(status.facts.mod)) +
                Cell(ServerText(status.facts.mode)) + Cell(ServerText(status.server.map)) +
                Cell(PlayersCount(status)) +
                Cell(std::to_string(status.pingMs) + (status.pingUnsure ? " ms?" : " ms")) +
                Cell(PlayersList(status));
    } else {
        text += R"(<td colspan="6"><font color="#808080">)" +
                std::string(StateWords(status.state)) + LastAnsweredText(status) +
                "</font></td><td></td>";
    }
    text += "</tr>";
    text += kLineEnd;
    return text;
}

std::string FavouritesTableText::Text(const std::vector<FavouriteRow>& rows, std::size_t leftOut,
                                      std::size_t maxBytes) const {
    std::string text = "<h2>Your favourite servers</h2><p><font face=\"Arial\" size=\"2\">" +
                       AnsweredLine(rows) + "</font></p>";
    text += kLineEnd;
    text += kTableOpening;
    text += kLineEnd;
    const std::vector<std::optional<std::size_t>> holders = RowsHoldingAnswers(rows);
    std::size_t shown = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FavouriteRow& row = rows[i];
        std::string line =
            Row(row, i + 1, holders[i] ? &rows[*holders[i]] : nullptr, holders[i].value_or(0) + 1);
        if (text.size() + line.size() > maxBytes) {
            break;
        }
        text += line;
        ++shown;
    }
    text += "</table>";
    text += kLineEnd;
    const auto note = [&text](const std::string& sentence) {
        text += "<p><font face=\"Arial\" size=\"2\">" + sentence + "</font></p>";
        text += kLineEnd;
    };
    if (shown < rows.size()) {
        note(std::to_string(rows.size() - shown) +
             " more servers are not shown: the page would have grown too large.");
    }
    if (leftOut > 0) {
        note(std::to_string(leftOut) + " more server files were not asked: a check asks at most " +
             std::to_string(kMaxFavouritesAsked) + " servers.");
    }
    return text;
}

}  // namespace tarnel
