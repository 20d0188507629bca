// The friends playing now; see friends_playing.h.
#include "core/pages/friends_playing.h"

#include "core/pages/web_text.h"
#include "core/seen/friends.h"
#include "core/startup/server_link.h"
#include "core/text/game_text.h"
#include "core/text/unicode.h"

namespace tarnel {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kBoxStart =
    R"(<div id="friends" style="margin:0 6px"><p><font face="Arial" size="2"><strong>Friends playing now</strong></font></p>)";
constexpr const char* kTableStart =
    R"(<table border="0" cellspacing="2"><tr><th>Friend</th><th>Server</th><th>Map</th><th>Players</th><th>Ping</th></tr>)";
constexpr const char* kNoFriends =
    "No friends are listed yet: the star beside a player's name adds one.";
constexpr const char* kNonePlaying = "None of your friends plays on the servers asked.";

std::string Cell(const std::string& html) {
    return "<td>" + html + "</td>";
}

std::string Sentence(const char* words) {
    return std::string(R"(<p><font face="Arial" size="2">)") + words + "</font></p>";
}

std::string JoinLink(const PlayingServer& server) {
    const std::string readable = ReadableGameText(server.name);
    const std::optional<std::string> check =
        ServerCheckLink(server.host, std::to_string(server.port), readable, SameText);
    const std::string shown = HtmlEscaped(readable.empty() ? server.host : readable);
    if (!check) {
        return shown;
    }
    return "<a href=\"tarnel://connect/" +
           check->substr(std::string_view("tarnel://check/").size()) + "\">" + shown + "</a>";
}

bool IsAnyFriend(const std::vector<std::string>& friends, const std::string& player) {
    for (const std::string& name : friends) {
        if (IsFriend(name, player)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string FriendsPlayingText(const std::vector<std::string>& friends,
                               const std::vector<PlayingServer>& servers) {
    std::string rows;
    for (const PlayingServer& server : servers) {
        for (const std::string& player : server.playerNames) {
            if (!IsAnyFriend(friends, player)) {
                continue;
            }
            rows +=
                "<tr>" + Cell("<strong>" + HtmlEscaped(ReadableGameText(player)) + "</strong>") +
                Cell(JoinLink(server)) + Cell(HtmlEscaped(ReadableGameText(server.map))) +
                Cell(std::to_string(server.players) + " / " + std::to_string(server.maxPlayers)) +
                Cell(std::to_string(server.pingMs) + " ms") + "</tr>" + kLineEnd;
        }
    }
    std::string text = kBoxStart;
    text += kLineEnd;
    if (rows.empty()) {
        text += Sentence(friends.empty() ? kNoFriends : kNonePlaying);
    } else {
        text += kTableStart;
        text += kLineEnd;
        text += rows;
        text += "</table>";
    }
    text += "</div>";
    text += kLineEnd;
    return text;
}

std::optional<std::string> FriendLinkOf(std::string_view playerName) {
    const std::string readable = ReadableGameText(playerName);
    if (!AcceptableFriendName(readable)) {
        return std::nullopt;
    }
    return "tarnel://friend/" + PercentEncoded(readable);
}

std::string FriendStar(std::string_view playerName) {
    const std::optional<std::string> link = FriendLinkOf(playerName);
    if (!link) {
        return {};
    }
    return " <a href=\"" + *link + "\" title=\"Add " + HtmlEscaped(ReadableGameText(playerName)) +
           " to your friends\">&#9734;</a>";
}

std::string StarUnlessBot(const PlayerInfo& player) {
    return player.kind == PlayerKind::Bot ? std::string() : FriendStar(player.name);
}

}  // namespace tarnel
