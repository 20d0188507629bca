#include "core/pages/status_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

bool Has(const std::string& page, const std::string& part) {
    return page.find(part) != std::string::npos;
}

QueryResult Answered() {
    QueryResult result;
    result.outcome = QueryOutcome::Answered;
    result.address = "127.0.0.1";
    result.server = {"0.0.0.0", "Fra\xE7 <host>", "e1m1", 2, 8, 3};
    result.dialect = Dialect::NetQuake;
    result.pingMs = 12;
    result.players = {{0, "<b>Ranger</b>", 4, 13, 7, 65, ""}, {3, "\xC1xe", 0, 0, -1, 3725, ""}};
    result.playersComplete = true;
    result.rules = {{"deathmatch", "1"}, {"hostname", "\"><script>"}};
    result.rulesComplete = true;
    result.facts = {"", "ffa", "", 2, 0, 0};
    return result;
}

std::string Page(const ServerEntry& entry, const QueryResult& result) {
    return StatusPageText({entry, result, "24.12.2023", "18:05:09"});
}

TEST(StatusPageText, ShowsWhatTheServerReportedEscaped) {
    const ServerEntry entry = {"My <DM> & co", "localhost", "26000"};
    const std::string page = Page(entry, Answered());
    const std::vector<std::string> parts = {
        "<h1>Status of My &lt;DM&gt; &amp; co</h1>",
        "Mode</font></td><td>ffa</td>",
        "<strong>My &lt;DM&gt; &amp; co</strong>",
        "<td>Frag &lt;host&gt;</td>",
        "<td>localhost:26000 (127.0.0.1)</td>",
        "<td>e1m1</td>",
        "<td>2 / 8</td>",
        "<td>12 ms</td>",
        "Protocol</font></td><td>NetQuake</td>",
        "<td>24.12.2023 18:05:09</td>",
        // Each name with its star, which makes the player a friend.
        "<td>&lt;b&gt;Ranger&lt;/b&gt; <a href=\"tarnel://friend/%3Cb%3ERanger%3C%2Fb%3E\" "
        "title=\"Add &lt;b&gt;Ranger&lt;/b&gt; to your friends\">&#9734;</a></td><td "
        "align=\"right\">7</td>",
        "background:#C83232",  // shirt 4
        "background:#3C50C8",  // pants 13
        "<td align=\"right\">1:05</td>",
        "<td>Axe <a href=\"tarnel://friend/Axe\" title=\"Add Axe to your friends\">&#9734;</a>"
        "</td><td align=\"right\">-1</td>",
        "<td align=\"right\">1:02:05</td>",
        "<td>hostname</td><td>&quot;&gt;&lt;script&gt;</td>",
        R"(<a href="http://status.tarnel.net/server.php?server=localhost&port=26000&refresh=18">)",
    };
    for (const std::string& part : parts) {
        EXPECT_TRUE(Has(page, part)) << part;
    }
    EXPECT_FALSE(Has(page, "<script>"));
    EXPECT_FALSE(Has(page, "<b>"));
    EXPECT_FALSE(Has(page, "players listed"));
    EXPECT_FALSE(Has(page, "no more rules"));
}

TEST(StatusPageText, SaysWhatCameWhenTheDeadlineCut) {
    QueryResult result = Answered();
    result.server.players = 5;
    result.playersComplete = false;
    result.rulesComplete = false;
    result.address = "1.2.3.4";
    const std::string page = Page({"n", "1.2.3.4", "26000"}, result);
    EXPECT_TRUE(Has(page, "2 of 5 players listed."));
    EXPECT_TRUE(Has(page, "The server gave no more rules within the time."));
    // An address asked as it was written is not repeated.
    EXPECT_FALSE(Has(page, "(127.0.0.1)"));
}

// Each dialect's table has the columns of what it tells of a player.
TEST(StatusPageText, ShowsThePlayerColumnsOfTheDialect) {
    struct ColumnsCase {
        Dialect dialect;
        const char* header;
        const char* row;
    };
    const std::vector<ColumnsCase> cases = {
        {Dialect::NetQuake,
         "<th>Player</th><th>Frags</th><th>Shirt</th><th>Pants</th><th>Connected</th></tr>",
         "<td align=\"right\">1:05</td></tr>"},
        {Dialect::QuakeWorld, "<th>Shirt</th><th>Pants</th><th>Connected</th><th>Ping</th></tr>",
         "<td align=\"right\">1:05</td><td align=\"right\">33</td></tr>"},
        {Dialect::DarkPlaces, "<th>Player</th><th>Frags</th><th>Ping</th></tr>",
         "<td align=\"right\">7</td><td align=\"right\">33</td></tr>"},
    };
    for (const ColumnsCase& c : cases) {
        QueryResult result = Answered();
        result.dialect = c.dialect;
        result.players[0].ping = 33;
        const std::string page = Page({"n", "h", "1"}, result);
        EXPECT_TRUE(Has(page, c.header)) << DialectName(c.dialect);
        EXPECT_TRUE(Has(page, c.row)) << DialectName(c.dialect);
        EXPECT_TRUE(Has(page, std::string("<td>") + DialectName(c.dialect) + "</td>"));
        EXPECT_EQ(Has(page, "swatch\" style"), c.dialect != Dialect::DarkPlaces);
    }
}

TEST(StatusPageText, SaysWhenThePingMayBelongToEitherRequest) {
    QueryResult result = Answered();
    result.pingMs = 201;
    result.pingFromFirstMs = 1201;
    const std::string page = Page({"n", "h", "1"}, result);
    EXPECT_TRUE(Has(page, "<td>201 or 1201 ms: the answer came after the request was repeated"));
    EXPECT_FALSE(Has(page, "<td>201 ms</td>"));
}

// The most a check keeps, all of it markup once escaped, still makes a page under a megabyte that
// says what was left out.
TEST(StatusPageText, StaysUnderAMegabyteWhateverTheServerSent) {
    QueryResult result = Answered();
    result.players.clear();
    result.rules.clear();
    PlayerInfo player;
    player.name = std::string(kMaxDetailText, '"');
    while (AddPlayer(result, player) && result.players.size() < 100) {
    }
    while (AddRule(result, {std::string(kMaxDetailText, '<'), std::string(kMaxDetailText, '&')})) {
    }
    result.server.players = int(result.players.size());
    const std::string page = Page({"n", "h", "1"}, result);
    EXPECT_LT(page.size(), 1024u * 1024u);
    EXPECT_TRUE(Has(page, "rules left out, so that this page stays small."));
    EXPECT_EQ(page.substr(page.size() - 16), "</body></html>\r\n");

    QueryResult many = Answered();
    many.dialect = Dialect::QuakeWorld;
    many.players.clear();
    while (AddPlayer(many, PlayerInfo())) {
    }
    many.server.players = int(many.players.size());
    EXPECT_LT(Page({"n", "h", "1"}, many).size(), 1024u * 1024u);
}

TEST(StatusPageText, AFailureIsOneSentenceWithNothingFromAServer) {
    QueryResult result;
    result.outcome = QueryOutcome::BadPort;
    const std::string page = Page({"n", "<ip>", "<26000>"}, result);
    EXPECT_TRUE(Has(page, "The port &quot;&lt;26000&gt;&quot; in the server file is not a number"));
    EXPECT_TRUE(Has(page, "<td>&lt;ip&gt;:&lt;26000&gt;</td>"));
    EXPECT_FALSE(Has(page, "Map"));
    EXPECT_FALSE(Has(page, "Player"));
    EXPECT_TRUE(Has(page, "server=%3Cip%3E&port=%3C26000%3E"));
}

TEST(ConnectedTime, WritesMinutesAndHours) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "0:00"},       {59, "0:59"}, {60, "1:00"},          {3599, "59:59"},
        {3600, "1:00:00"}, {-5, "0:00"}, {360000, "100:00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(ConnectedTime(seconds), text) << seconds;
    }
}

// Both ways on from the page are at its top as well as at its foot, the check's with the name.
TEST(StatusPageText, CheckAgainAndFindMoreAtBothEnds) {
    const std::string page = Page({"Mine", "10.0.0.1", "26000"}, Answered());
    const std::string links =
        R"(<a href="tarnel://check/10.0.0.1:26000/Mine">Check again</a> | <a href="tarnel://find">Find more servers</a>)";
    ASSERT_TRUE(Has(page, links));
    EXPECT_LT(page.find(links), page.find("Frag"));
    EXPECT_NE(page.rfind(links), page.find(links));
    EXPECT_FALSE(Has(page, "vlink"));
}

// A bot and a spectator are told so beside their names; the counts say how many of each.
TEST(StatusPageText, BotsAndSpectatorsAreToldApart) {
    QueryResult result = Answered();
    result.dialect = Dialect::DarkPlaces;
    result.players[0].kind = PlayerKind::Bot;
    result.players[1].kind = PlayerKind::Spectator;
    result.players[1].frags = -9999;
    result.players[1].ping = -30;
    result.facts = {"ktx", "2on2", "mvdsv", 0, 1, 1};
    result.server.maxPlayers = 1;
    const std::string page = Page({"n", "h", "1"}, result);
    EXPECT_TRUE(Has(page, "<td>&lt;b&gt;Ranger&lt;/b&gt; (bot)</td>"));
    // Its frags left out, its ping as mvdsv meant it.
    EXPECT_TRUE(Has(page,
                    "<td>Axe <a href=\"tarnel://friend/Axe\" title=\"Add Axe to your "
                    "friends\">&#9734;</a> (spectator)</td><td align=\"right\"></td><td "
                    "align=\"right\">30</td>"));
    EXPECT_TRUE(
        Has(page, "<td>0 / 1, 1 bot, 1 spectator <strong class=\"full\">full</strong></td>"));
    EXPECT_TRUE(Has(page, "Protocol</font></td><td>DarkPlaces, mvdsv</td>"));
    EXPECT_TRUE(Has(page, "Mod</font></td><td>ktx</td>"));
}

}  // namespace
}  // namespace tarnel
