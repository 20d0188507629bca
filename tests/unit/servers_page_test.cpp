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

TEST(ServersPageTest, PlayersFirstThenByPingThenTheSilentInTheMastersOrder) {
    std::vector<FoundRow> rows = {
        Silent(1, FavouriteState::NoAnswer),   Answered(2, "a", 0, 5),  Answered(3, "b", 2, 80),
        Silent(4, FavouriteState::PortClosed), Answered(5, "c", 1, 20), Answered(6, "d", 0, 1),
    };
    SortFound(rows);
    EXPECT_EQ(Ports(rows), (std::vector<std::uint16_t>{5, 3, 6, 2, 1, 4}));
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
    input.programDir = "C:\\Program Files\\Tarnel\\";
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
    EXPECT_NE(page.find("file://C:\\Program Files\\Tarnel\\join.gif"), std::string::npos);
    // A server that did not answer: its master's dialect and its state, and links without a name.
    EXPECT_NE(page.find("<td>127.0.0.1:27501</td><td>DarkPlaces</td><td colspan=\"3\"><font "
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

}  // namespace
}  // namespace tarnel
