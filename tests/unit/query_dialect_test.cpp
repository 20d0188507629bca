#include "core/servers/query_dialect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query_packets.h"

namespace tarnel {
namespace {

const std::string kFF = "\xFF\xFF\xFF\xFF";

// As Debian's darkplaces-server and mvdsv answered on a one-room map.
const std::string kDarkPlacesCapture =
    kFF +
    "statusResponse\n\\gamename\\DarkPlaces-Quake\\modname\\id1\\gameversion\\0\\sv_maxclients\\8"
    "\\clients\\1\\bots\\0\\mapname\\tiny\\hostname\\test\\protocol\\3\\challenge\\abc123\n"
    "7 12 \"^1Ran^xF80ger\" 0\n";
const std::string kQuakeWorldCapture =
    kFF +
    "n\\maxfps\\77\\maxclients\\24\\maxspectators\\8\\deathmatch\\3\\pm_ktjump\\1\\*version\\MVDSV "
    "0.35\\*z_ext\\511\\hostname\\qwtest\\*progs\\20420\\map\\tiny\n"
    "3 -2 12 25 \"Ranger\" \"base\" 4 13\n" +
    std::string(1, '\0');

struct SummaryCase {
    const char* label;
    std::string packet;
    Dialect expected;  // what the reader is asked for
    bool read;
    Dialect dialect;
    std::string host;
    std::string map;
    int players;
    int maxPlayers;
};

TEST(ParseSummaryReply, ReadsEachDialectsSummary) {
    const std::vector<SummaryCase> cases = {
        {"darkplaces", kDarkPlacesCapture, Dialect::Unknown, true, Dialect::DarkPlaces, "test",
         "tiny", 1, 8},
        {"quakeworld", kQuakeWorldCapture, Dialect::Unknown, true, Dialect::QuakeWorld, "qwtest",
         "tiny", 1, 24},
        {"netquake", ServerReply("host", "e1m1", 2, 16), Dialect::Unknown, true, Dialect::NetQuake,
         "host", "e1m1", 2, 16},
        {"darkplaces asked as netquake", kDarkPlacesCapture, Dialect::NetQuake, false,
         Dialect::Unknown, "", "", 0, 0},
        {"quakeworld asked as darkplaces", kQuakeWorldCapture, Dialect::DarkPlaces, false,
         Dialect::Unknown, "", "", 0, 0},
        {"netquake asked as quakeworld", ServerReply("h", "m", 0, 1), Dialect::QuakeWorld, false,
         Dialect::Unknown, "", "", 0, 0},
        // The count in a rule is not believed: the players are the lines.
        {"lying count", kFF + "statusResponse\n\\clients\\900\\mapname\\m\\sv_maxclients\\4\n",
         Dialect::Unknown, true, Dialect::DarkPlaces, "", "m", 0, 4},
        {"absurd max", kFF + "n\\map\\m\\maxclients\\99999999999\n", Dialect::Unknown, true,
         Dialect::QuakeWorld, "", "m", 0, 0},
        {"no map", kFF + "statusResponse\n\\hostname\\h\n", Dialect::Unknown, false,
         Dialect::Unknown, "", "", 0, 0},
        {"no rules line", kFF + "statusResponse\nhostname\\h\\mapname\\m\n", Dialect::Unknown,
         false, Dialect::Unknown, "", "", 0, 0},
        // Too many players for one packet: they are counted, not listed.
        {"info answer", kFF + "infoResponse\n\\clients\\24\\mapname\\m\\sv_maxclients\\32",
         Dialect::Unknown, true, Dialect::DarkPlaces, "", "m", 24, 32},
        {"other word", kFF + "printResponse\n\\mapname\\m\n", Dialect::Unknown, false,
         Dialect::Unknown, "", "", 0, 0},
        {"three bytes of FF", "\xFF\xFF\xFFn\\map\\m\n", Dialect::Unknown, false, Dialect::Unknown,
         "", "", 0, 0},
        {"empty", "", Dialect::Unknown, false, Dialect::Unknown, "", "", 0, 0},
        // A key without its value ends the rules; what came before stands.
        {"unterminated key", kFF + "n\\map\\m\\hostname", Dialect::Unknown, true,
         Dialect::QuakeWorld, "", "m", 0, 0},
    };
    for (const SummaryCase& c : cases) {
        const SummaryReply reply = ParseSummaryReply(c.packet, c.expected);
        EXPECT_EQ(reply.read, c.read) << c.label;
        if (!reply.read) {
            continue;
        }
        const QueryResult& r = reply.result;
        EXPECT_EQ(r.outcome, QueryOutcome::Answered) << c.label;
        EXPECT_EQ(r.dialect, c.dialect) << c.label;
        EXPECT_EQ(r.server.hostName, c.host) << c.label;
        EXPECT_EQ(r.server.map, c.map) << c.label;
        EXPECT_EQ(r.server.players, c.players) << c.label;
        EXPECT_EQ(r.server.maxPlayers, c.maxPlayers) << c.label;
    }
}

TEST(ParseSummaryReply, ReadsThePlayersAndRulesThatComeWithIt) {
    const SummaryReply dp = ParseSummaryReply(kDarkPlacesCapture, Dialect::Unknown);
    EXPECT_EQ(dp.challenge, "abc123");
    ASSERT_EQ(dp.result.players.size(), 1u);
    EXPECT_EQ(dp.result.players[0].name, "^1Ran^xF80ger");
    EXPECT_EQ(dp.result.players[0].frags, 7);
    EXPECT_EQ(dp.result.players[0].ping, 12);
    EXPECT_TRUE(dp.result.playersComplete);
    ASSERT_EQ(dp.result.rules.size(), 10u);
    EXPECT_EQ(dp.result.rules[0].name, "gamename");
    EXPECT_EQ(dp.result.rules[0].value, "DarkPlaces-Quake");
    EXPECT_TRUE(dp.result.rulesComplete);

    const SummaryReply qw = ParseSummaryReply(kQuakeWorldCapture, Dialect::Unknown);
    ASSERT_EQ(qw.result.players.size(), 1u);
    const PlayerInfo& p = qw.result.players[0];
    EXPECT_EQ(p.number, 3);
    EXPECT_EQ(p.name, "Ranger");
    EXPECT_EQ(p.frags, -2);
    EXPECT_EQ(p.seconds, 12 * 60);
    EXPECT_EQ(p.ping, 25);
    EXPECT_EQ(p.shirt, 4);
    EXPECT_EQ(p.pants, 13);
    EXPECT_EQ(qw.result.rules.size(), 10u);
    EXPECT_EQ(qw.result.rules[6].name, "*z_ext");

    // Lines that are no player, or whose name is not closed, are passed over.
    const SummaryReply odd =
        ParseSummaryReply(kFF + "statusResponse\n\\mapname\\m\n1 2 \"open\n\nx y \"n\"\n3 4 \"ok\"",
                          Dialect::Unknown);
    ASSERT_EQ(odd.result.players.size(), 1u);
    EXPECT_EQ(odd.result.players[0].name, "ok");
    EXPECT_EQ(odd.result.server.players, 1);
}

// A hostile reply: 64 KB values and thousands of players stay within the check's bounds.
TEST(ParseSummaryReply, KeepsHugeRepliesWithinTheBounds) {
    std::string packet = kFF + "statusResponse\n\\mapname\\" + std::string(65000, 'm') +
                         "\\hostname\\h\\big\\" + std::string(65000, '<') + "\n";
    for (int i = 0; i < 9000; ++i) {
        packet += "0 0 \"" + std::to_string(i) + "\"\n";
    }
    const SummaryReply reply = ParseSummaryReply(packet, Dialect::Unknown);
    ASSERT_TRUE(reply.read);
    EXPECT_EQ(reply.result.server.map.size(), kMaxDetailText);
    EXPECT_EQ(reply.result.rules[2].value.size(), kMaxDetailText);
    EXPECT_EQ(reply.result.server.players, 9000);
    EXPECT_LT(reply.result.players.size(), 9000u);
    EXPECT_FALSE(reply.result.playersComplete);
    EXPECT_TRUE(reply.result.detailsCut);
    EXPECT_LE(reply.result.detailBytes, kMaxDetailBytes);
}

TEST(SummaryRequests, AsksInEveryDialectUntilOneAnswered) {
    const std::vector<std::string> all = SummaryRequests(Dialect::Unknown, "c42");
    const std::vector<std::string> expected = {Control(0x02, Z("QUAKE") + "\x03"),
                                               kFF + "getstatus c42", kFF + "status\n"};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(SummaryRequests(Dialect::NetQuake, "c"), std::vector<std::string>{expected[0]});
    EXPECT_EQ(SummaryRequests(Dialect::DarkPlaces, "c42"), std::vector<std::string>{expected[1]});
    EXPECT_EQ(SummaryRequests(Dialect::QuakeWorld, "c"), std::vector<std::string>{expected[2]});
}

}  // namespace
}  // namespace tarnel
