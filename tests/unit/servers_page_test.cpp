#include "core/pages/servers_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

FoundRow Answered(std::uint16_t port, const std::string& host, int players, unsigned pingMs) {
    FoundRow row;
    row.where = {0x7F000001, port};
    row.status.state = FavouriteState::Answered;
    row.status.server.hostName = host;
    row.status.server.map = "dm" + std::to_string(port);
    row.status.server.players = players;
    row.status.server.maxPlayers = 8;
    row.status.facts.humans = players;
    row.status.dialect = "QuakeWorld";
    row.status.pingMs = pingMs;
    return row;
}

FoundRow Silent(std::uint16_t port, FavouriteState state) {
    FoundRow row;
    row.where = {0x7F000001, port};
    row.kind = MasterKind::DarkPlaces;
    row.status.state = state;
    return row;
}

std::vector<std::uint16_t> Ports(const std::vector<FoundRow>& rows) {
    std::vector<std::uint16_t> ports;
    for (const FoundRow& row : rows) {
        ports.push_back(row.where.port);
    }
    return ports;
}

FoundRow WithBots(std::uint16_t port, int humans, int bots, unsigned pingMs) {
    FoundRow row = Answered(port, "bots", humans + bots, pingMs);
    row.status.facts.humans = humans;
    row.status.facts.bots = bots;
    return row;
}

TEST(ServersPageTest, HumansFirstTheFullAfterTheJoinableThenBotsThenTheSilent) {
    FoundRow spectators = WithBots(10, 0, 0, 1);
    spectators.status.facts.spectators = 3;
    std::vector<FoundRow> rows = {
        Silent(1, FavouriteState::NoAnswer),
        Answered(2, "empty", 0, 5),
        Answered(3, "far", 2, 80),
        Silent(4, FavouriteState::PortClosed),
        Answered(5, "near", 1, 20),
        Answered(6, "empty and near", 0, 1),
        Answered(7, "full and near", 8, 2),
        WithBots(8, 0, 4, 3),  // bots only, before any human's game had started
        WithBots(9, 0, 8, 1),  // full of bots
        spectators,            // only watched: no one plays
        WithBots(11, 1, 7, 90),
    };
    SortFound(rows);
    EXPECT_EQ(Ports(rows), (std::vector<std::uint16_t>{5, 3, 7, 11, 8, 9, 6, 10, 2, 1, 4}));
}

TEST(ServersPageTest, EveryTextFromAServerOrTheSettingsIsEscaped) {
    ServersPageInput input;
    MasterRow master;
    master.master = {MasterKind::QuakeWorld, "qw.example.net", 27000};
    master.address = "192.0.2.7";
    master.state = MasterState::Listed;
    master.counts.entries = 2;
    master.counts.added = 2;
    input.masters.push_back(master);
    input.leftOut[std::size_t(LeftOutReason::NotAnEntry)] = {{"DarkPlaces=<script>:1"}, 1};
    FoundRow row = Answered(27500, "<b>\"Evil\" & co</b>\x01", 1, 9);
    row.status.server.map = "<i>dm6";
    row.saved = true;
    input.servers = {row, Silent(27501, FavouriteState::NoAnswer)};
    input.date = "<1.1.2024>";
    input.time = "12:00:00";

    const std::string page = ServersPageText(input, 4 * 1024 * 1024);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    EXPECT_NE(page.find("2 servers from 1 master, 1 answered, 1 player"), std::string::npos);
    EXPECT_NE(page.find("<td>qw.example.net:27000 (192.0.2.7)</td><td>QuakeWorld</td><td>2 "
                        "servers listed, 2 new</td>"),
              std::string::npos);
    EXPECT_NE(page.find("DarkPlaces=&lt;script&gt;:1"), std::string::npos);
    EXPECT_NE(page.find("<strong>&lt;b&gt;&quot;Evil&quot; &amp; co&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(page.find("<td>&lt;i&gt;dm6</td>"), std::string::npos);
    // The links carry the name percent-encoded: nothing in them closes the attribute.
    EXPECT_NE(page.find("href=\"tarnel://connect/127.0.0.1:27500/%3Cb%3E%22Evil%22%20%26%20co%3C%"
                        "2Fb%3E"),
              std::string::npos);
    EXPECT_NE(page.find("href=\"tarnel://check/127.0.0.1:27500/"), std::string::npos);
    EXPECT_NE(page.find("<td>saved</td>"), std::string::npos);
    EXPECT_NE(page.find("&lt;1.1.2024&gt;"), std::string::npos);
    // A server that did not answer: its master's dialect and its state, and links without a name.
    EXPECT_NE(page.find("<td>127.0.0.1:27501</td><td>DarkPlaces</td><td colspan=\"5\"><font "
                        "color=\"#808080\">no answer</font></td>"),
              std::string::npos);
    EXPECT_NE(page.find("href=\"tarnel://connect/127.0.0.1:27501\""), std::string::npos);
    for (std::size_t at = 0; (at = page.find('\n', at)) != std::string::npos; ++at) {
        ASSERT_EQ(page[at - 1], '\r');
    }
}

TEST(ServersPageTest, AMastersRowSaysWhyNothingCameOrWhatWasLeftOut) {
    const struct {
        MasterState state;
        MasterCounts counts;
        const char* words;
    } cases[] = {
        {MasterState::NoAnswer, {}, "no answer"},
        {MasterState::UnknownHost, {}, "unknown host"},
        {MasterState::NotResolved, {}, "name not resolved in time"},
        {MasterState::PortClosed, {}, "port closed"},
        {MasterState::NetworkUnreachable, {}, "network unreachable"},
        {MasterState::Unreadable,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
         "no list in its answer (2 "
         "unreadable packets)"},
        {MasterState::Listed,
         {7, 1, 1, 1, 1, 1, 1, 1, 5, 0, 0, true, 0},
         "7 servers listed, 1 new, 1 listed already; 5 left out: 1 at reserved, multicast or "
         "broadcast addresses, 1 at loopback or private addresses from a public master, 1 with "
         "port 0, 1 past 16 ports on one address, 1 past 4096 servers in all; 5 bytes making no "
         "whole entry; stopped reading after 64 KB"},
        {MasterState::Listed,
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 3},
         "1 server listed, 1 new; 3 packets left unread: they came after the time was up"},
        {MasterState::NoAnswer,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 1},
         "no answer; 1 packet left unread: they came after the time was up"},
        {MasterState::SameMaster, {}, "the same master as localhost:27950"},
    };
    for (const auto& c : cases) {
        ServersPageInput input;
        MasterRow row;
        row.master = {MasterKind::DarkPlaces, "10.0.0.1", 27950};
        row.state = c.state;
        row.counts = c.counts;
        row.sameAs = c.state == MasterState::SameMaster ? "localhost:27950" : "";
        input.masters.push_back(row);
        const std::string page = ServersPageText(input, 1 << 20);
        EXPECT_NE(page.find("<td>10.0.0.1:27950</td><td>DarkPlaces</td><td>" +
                            std::string(c.words) + "</td>"),
                  std::string::npos)
            << c.words;
    }
}

TEST(ServersPageTest, TheSettingsLeftOutAreASentenceForEachBound) {
    ServersPageInput input;
    input.leftOut[std::size_t(LeftOutReason::NotAnEntry)] = {
        {"DarkPlaces=x0", "DarkPlaces=x1", "DarkPlaces=x2", "DarkPlaces=x3", "DarkPlaces=x4"},
        300000};
    input.leftOut[std::size_t(LeftOutReason::PastMasters)] = {{"QuakeWorld=10.0.0.33:27000"}, 1};
    input.leftOut[std::size_t(LeftOutReason::PastGames)] = {{"DarkPlacesGames=game9"}, 2};
    input.servers = {Answered(27500, "up", 0, 9)};
    const std::string page = ServersPageText(input, 64 * 1024);
    EXPECT_NE(page.find("Left out of the settings, not a master or game name: DarkPlaces=x0, "
                        "DarkPlaces=x1, DarkPlaces=x2, DarkPlaces=x3, DarkPlaces=x4 and 299995 "
                        "more</font></p>"),
              std::string::npos);
    EXPECT_NE(page.find("Left out of the settings, past the 32 masters: "
                        "QuakeWorld=10.0.0.33:27000</font></p>"),
              std::string::npos);
    EXPECT_NE(page.find("Left out of the settings, past the 8 game names: "
                        "DarkPlacesGames=game9 and 1 more</font></p>"),
              std::string::npos);
    EXPECT_NE(page.find("<strong>up</strong>"), std::string::npos);
}

TEST(ServersPageTest, NoMastersAndAPageCutToItsSize) {
    ServersPageInput input;
    for (std::uint16_t port = 1; port <= 1000; ++port) {
        input.servers.push_back(Answered(port, std::string(70, 'x'), 1, port));
    }
    const std::string page = ServersPageText(input, 64 * 1024);
    EXPECT_LE(page.size(), 64u * 1024);
    EXPECT_NE(page.find("No master server is set"), std::string::npos);
    EXPECT_NE(page.find("more servers are not shown: the page would have grown too large."),
              std::string::npos);
    EXPECT_NE(page.find("</table>\r\n<p>"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 16), "</body></html>\r\n");
    EXPECT_NE(page.find("Find more servers"), std::string::npos);
}

// What a script reads of a row: every attribute, and each player's readable name in its own
// element, whatever the server sent.
TEST(ServersPageTest, EachRowCarriesItsFactsAndPlayersForScripts) {
    FoundRow row = Answered(27500, std::string("KTX \"<duel>\" ") + char(0xE4), 2, 25);
    row.status.server.maxPlayers = 2;
    row.status.facts = {"KTX", "duel", "mvdsv", 2, 0, 1};
    PlayerInfo one;
    one.name = std::string("<b>") + char(0xC1) + "ce";  // a coloured "A"
    one.frags = 12;
    one.seconds = 300;
    one.ping = 25;
    PlayerInfo watcher;
    watcher.name = "watcher";
    watcher.kind = PlayerKind::Spectator;
    watcher.ping = -30;
    row.status.players = {one, watcher};
    row.status.server.players = 3;  // one more than listed
    ServersPageInput input;
    input.servers = {row, Silent(27501, FavouriteState::PortClosed)};
    const std::string page = ServersPageText(input, 1 << 20);

    EXPECT_NE(page.find("<tr class=\"server\" data-name=\"KTX &quot;&lt;duel&gt;&quot; d\" "
                        "data-address=\"127.0.0.1:27500\" data-map=\"dm27500\" data-mod=\"ktx\" "
                        "data-mode=\"duel\" data-dialect=\"QuakeWorld\" data-engine=\"mvdsv\" "
                        "data-players=\"2\" data-bots=\"0\" data-spectators=\"1\" "
                        "data-max=\"2\" data-ping=\"25\" data-state=\"full\">"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<td>2 / 2, 1 spectator <strong class=\"full\">full</strong></td>"),
              std::string::npos);
    EXPECT_NE(page.find("<td>QuakeWorld, mvdsv</td><td>KTX</td><td>duel</td>"), std::string::npos);
    // Each name but a bot's has its star, the link that makes the player a friend.
    EXPECT_NE(page.find("<li><span class=\"player\" data-kind=\"human\">&lt;b&gt;Ace</span> <a "
                        "href=\"tarnel://friend/%3Cb%3EAce\" title=\"Add &lt;b&gt;Ace to your "
                        "friends\">&#9734;</a> 12 frags, 5:00, 25 ms</li><li><span "
                        "class=\"player\" data-kind=\"spectator\">watcher</span> <a "
                        "href=\"tarnel://friend/watcher\" title=\"Add watcher to your "
                        "friends\">&#9734;</a> (spectator), 0:00, 30 ms</li><li>1 more player "
                        "not listed</li>"),
              std::string::npos)
        << page;
    // The name is the join link; check is a link of its own that says which server.
    EXPECT_NE(page.find("<a class=\"join\" href=\"tarnel://connect/127.0.0.1:27500/"),
              std::string::npos);
    EXPECT_NE(page.find("\" aria-label=\"Check KTX &quot;&lt;duel&gt;&quot; d\">check</a>"),
              std::string::npos);
    EXPECT_NE(page.find("<tr class=\"server\" data-name=\"\" data-address=\"127.0.0.1:27501\" "
                        "data-map=\"\" data-mod=\"\" data-mode=\"\" data-dialect=\"\" "
                        "data-engine=\"\" data-players=\"0\" data-bots=\"0\" "
                        "data-spectators=\"0\" data-max=\"0\" data-ping=\"\" "
                        "data-state=\"no answer\">"),
              std::string::npos);
    EXPECT_NE(page.find("<strong>127.0.0.1:27501</strong></a>"), std::string::npos);
}

TEST(ServersPageTest, ManyPlayersFoldUnderALineThatCountsThem) {
    const struct {
        int players;
        bool folded;
    } cases[] = {{0, false}, {4, false}, {5, true}, {64, true}};
    for (const auto& c : cases) {
        FoundRow row = Answered(1, "many", c.players, 5);
        row.status.server.maxPlayers = 100;
        for (int i = 0; i < c.players; ++i) {
            PlayerInfo player;
            player.name = "p" + std::to_string(i);
            row.status.players.push_back(player);
        }
        ServersPageInput input;
        input.servers = {row};
        const std::string page = ServersPageText(input, 1 << 20);
        const std::string summary =
            "<details><summary>" + std::to_string(c.players) + " players</summary>";
        EXPECT_EQ(page.find(summary) != std::string::npos, c.folded) << c.players;
        EXPECT_EQ(page.find("<ul class=\"players\">") != std::string::npos, c.players > 0);
        std::size_t names = 0;
        for (std::size_t at = page.find("<span class=\"player\""); at != std::string::npos;
             at = page.find("<span class=\"player\"", at + 1)) {
            ++names;
        }
        EXPECT_EQ(names, std::size_t(c.players));
    }
}

// The page says what it lists, and the find link is at the top as well as at the foot.
TEST(ServersPageTest, HeadedAsTheListOfServersWithTheFindLinkAtBothEnds) {
    ServersPageInput input;
    input.servers = {Answered(1, "a", 1, 5)};
    const std::string page = ServersPageText(input, 1 << 20);
    const std::string link = R"(<a href="tarnel://find">Find more servers</a>)";
    EXPECT_NE(page.find("<h1>Quake servers the master servers list</h1>"), std::string::npos);
    EXPECT_LT(page.find(link), page.find("<tr class=\"server\""));
    EXPECT_GT(page.rfind(link), page.find("<tr class=\"server\""));
    EXPECT_NE(page.find("a:visited{color:#E0A060}"), std::string::npos);
    EXPECT_EQ(page.find("vlink"), std::string::npos);
}

// Near its bound the page drops the players' names from the last rows up, before any server.
TEST(ServersPageTest, PlayersNamesGoBeforeAnyServerAndThePageSaysSo) {
    ServersPageInput input;
    for (std::uint16_t port = 1; port <= 200; ++port) {
        FoundRow row = Answered(port, "s", 8, port);
        for (int i = 0; i < 8; ++i) {
            PlayerInfo player;
            player.name = std::string(60, 'a' + char(i));
            row.status.players.push_back(player);
        }
        input.servers.push_back(row);
    }
    const std::size_t full = ServersPageText(input, 1 << 30).size();
    const struct {
        std::size_t bound;
        bool allNamed;
        bool allShown;
    } cases[] = {{full + 1024, true, true},
                 {full - 1, false, true},
                 {full / 2, false, true},
                 {40 * 1024, false, false}};
    for (const auto& c : cases) {
        const std::string page = ServersPageText(input, c.bound);
        EXPECT_LE(page.size(), c.bound);
        EXPECT_EQ(page.find("are not listed, only counted") == std::string::npos, c.allNamed)
            << c.bound;
        EXPECT_EQ(page.find("more servers are not shown") == std::string::npos, c.allShown)
            << c.bound;
        // The first rows keep their names longest.
        if (!c.allNamed && c.allShown) {
            EXPECT_LT(page.find(std::string(60, 'a')), page.find("127.0.0.1:200<"));
        }
        EXPECT_EQ(page.substr(page.size() - 16), "</body></html>\r\n");
    }
}

}  // namespace
}  // namespace tarnel
