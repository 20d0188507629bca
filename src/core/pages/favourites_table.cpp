// The favourites table's text and order; see favourites_table.h.
#include "core/pages/favourites_table.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "core/text/game_text.h"
#include "core/pages/web_text.h"

namespace tarnel {

namespace {

constexpr const char* kLineEnd = "\r\n";
// Enough for any real name; a longer one would only widen the table past the screen.
constexpr std::size_t kMaxShownText = 80;
// A link longer than this comes from a file no one wrote by hand; it is left out, not cut.
constexpr std::size_t kMaxLinkText = 1024;

constexpr const char* kTableOpening =
    R"(<table border="0" cellspacing="2"><tr><th></th><th>Server</th><th>Host name</th><th>Address</th><th>Dialect</th><th>Map</th><th>Players</th><th>Ping</th></tr>)";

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

// Never inside a UTF-8 character.
std::string Cut(std::string_view text) {
    if (text.size() <= kMaxShownText) {
        return std::string(text);
    }
    std::size_t end = kMaxShownText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end)) + "...";
}

std::string FromFile(std::string_view text) {
    return HtmlEscaped(Cut(text));
}

std::string FromServer(std::string_view text) {
    return HtmlEscaped(Cut(ReadableGameText(text)));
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

bool ListedBefore(const FavouriteStatus& a, const FavouriteStatus& b) {
    // 0: players on it, 1: answered and empty, 2: no answer of any kind.
    const auto group = [](const FavouriteStatus& status) {
        if (status.state != FavouriteState::Answered) {
            return 2;
        }
        return status.server.players > 0 ? 0 : 1;
    };
    const int ga = group(a);
    const int gb = group(b);
    if (ga != gb) {
        return ga < gb;
    }
    return ga < 2 && a.pingMs < b.pingMs;
}

void SortFavourites(std::vector<FavouriteRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const FavouriteRow& a, const FavouriteRow& b) {
        return ListedBefore(a.status, b.status);
    });
}

std::vector<std::optional<std::size_t>> RowsHoldingAnswers(const std::vector<FavouriteRow>& rows) {
    std::vector<std::optional<std::size_t>> holders(rows.size());
    std::map<std::string_view, std::size_t> first;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].server.empty()) {
            continue;
        }
        const auto [known, added] = first.emplace(rows[i].server, i);
        if (!added) {
            holders[i] = known->second;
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
            players += rows[i].status.server.players;
        }
    }
    return std::to_string(answered) + " of " + std::to_string(servers) +
           (servers == 1 ? " server" : " servers") + " answered, " + std::to_string(players) +
           (players == 1 ? " player" : " players");
}

std::string FavouritesProgress(std::size_t answered, std::size_t total) {
    return "Favourites: " + std::to_string(answered) + " of " + std::to_string(total) + " answered";
}

FavouritesTableText::FavouritesTableText(std::string_view serverDir, std::string_view programDir,
                                         TextConversion ansiToUtf8)
    : serverDir_(FileAddressText(serverDir)),
      programDir_(FileAddressText(programDir)),
      ansiToUtf8_(std::move(ansiToUtf8)) {}

std::string FavouritesTableText::Row(const FavouriteRow& row, std::size_t number,
                                     const FavouriteRow* holder, std::size_t holderNumber) const {
    const ServerEntry& entry = row.entry;
    std::string links;
    if (row.fileName.size() <= kMaxLinkText) {
        links += R"(<a href="file://)" + serverDir_ + FileAddressText(row.fileName) +
                 R"("><img src="file://)" + programDir_ +
                 R"(join.gif" width="20" height="10" border="0"></a> )";
    }
    const std::string infoPicture =
        R"(<img src="file://)" + programDir_ + R"(info.gif" width="20" height="10" border="0">)";
    // A file that can give no link that leads back to it shows the picture alone. Encoded values
    // hold no character that HTML would take for markup.
    const std::optional<std::string> check =
        entry.ip.size() + entry.port.size() + entry.name.size() <= kMaxLinkText
            ? ServerCheckLink(entry.ip, entry.port, entry.name, ansiToUtf8_)
            : std::nullopt;
    links += check ? "<a href=\"" + *check + "\">" + infoPicture + "</a>" : infoPicture;
    std::string text = "<tr>" + Cell(links) +
                       Cell(R"(<a name="row)" + std::to_string(number) + R"("></a><strong>)" +
                            FromFile(entry.name) + "</strong>");
    const FavouriteStatus& status = row.status;
    const bool answered = Answered(row) && !holder;
    text += Cell(answered ? FromServer(status.server.hostName) : std::string());
    text += Cell(FromFile(entry.ip) + ":" + FromFile(entry.port));
    if (holder) {
        text += R"(<td colspan="4"><font color="#808080">the same server as <a href="#row)" +
                std::to_string(holderNumber) + "\">" + FromFile(holder->entry.name) +
                "</a></font></td>";
    } else if (answered) {
        text += Cell(HtmlEscaped(status.dialect)) + Cell(FromServer(status.server.map)) +
                Cell(std::to_string(status.server.players) + " / " +
                     std::to_string(status.server.maxPlayers)) +
                Cell(std::to_string(status.pingMs) + (status.pingUnsure ? " ms?" : " ms"));
    } else {
        text += R"(<td colspan="4"><font color="#808080">)" +
                std::string(StateWords(status.state)) + LastAnsweredText(status) + "</font></td>";
    }
    text += "</tr>";
    text += kLineEnd;
    return text;
}

std::string FavouritesTableText::Text(const std::vector<FavouriteRow>& rows, std::size_t leftOut,
                                      std::size_t maxBytes) const {
    std::string text = "<p><font face=\"Arial\" size=\"2\">" + AnsweredLine(rows) + "</font></p>";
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
