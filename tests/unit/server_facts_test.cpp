#include "core/servers/server_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/servers/query_dialect.h"
#include "core/servers/status_reply.h"

namespace tarnel {
namespace {

const std::string kFF = "\xFF\xFF\xFF\xFF";

struct FactsCase {
    const char* what;
    std::string packet;
    ServerFacts facts;
    std::vector<std::pair<std::string, PlayerKind>> players;
};

TEST(ServerFacts, EachEngineTellsModModeEngineAndPlayersAsItMarksThem) {
    const PlayerKind human = PlayerKind::Human;
    const PlayerKind bot = PlayerKind::Bot;
    const PlayerKind spectator = PlayerKind::Spectator;
    const std::vector<FactsCase> cases = {
        {"darkplaces: bots ping 0, counted by its rule",
         kFF + "statusResponse\n\\gamename\\DarkPlaces-Quake\\modname\\ad\\sv_maxclients\\8"
               "\\clients\\3\\bots\\2\\mapname\\e1m1\\hostname\\dp\\deathmatch\\1\n"
               "5 0 \"bot one\" 0\n3 0 \"bot two\" 0\n7 41 \"human\" 0\n",
         {"ad", "ffa", "darkplaces", 1, 2, 0},
         {{"bot one", bot}, {"bot two", bot}, {"human", human}}},
        {"darkplaces: only bots, teamplay",
         kFF + "statusResponse\n\\gamename\\DarkPlaces-Quake\\modname\\id1\\sv_maxclients\\4"
               "\\clients\\4\\bots\\4\\mapname\\dm4\\hostname\\bots\\teamplay\\1\n"
               "0 0 \"a\"\n0 0 \"b\"\n0 0 \"c\"\n0 0 \"d\"\n",
         {"id1", "team", "darkplaces", 0, 4, 0},
         {{"a", bot}, {"b", bot}, {"c", bot}, {"d", bot}}},
        {"FTE over getstatus: team first, ping 0 is no bot mark of its",
         kFF + "statusResponse\n\\*version\\FTE SVN 6303\\*gamedir\\fortress\\sv_maxclients\\16"
               "\\mapname\\2fort5\\hostname\\fte\n12 0 \"blue\" \"lagless\"\n",
         {"fortress", "", "FTE", 1, 0, 0},
         {{"lagless", human}}},
        {"mvdsv with KTX: its mode, a spectator marked before the name",
         kFF + "n\\*version\\MVDSV 0.36\\*gamedir\\ktx\\mode\\2on2\\maxclients\\4\\map\\dm2"
               "\\hostname\\ktx\\deathmatch\\3\\teamplay\\2\n"
               "1 10 5 25 \"one\" \"\" 4 13\n2 -9999 3 -30 \"\\s\\watcher\" \"\" 0 0\n",
         {"ktx", "2on2", "mvdsv", 1, 0, 1},
         {{"one", human}, {"watcher", spectator}}},
        {"QuakeWorld of no engine known: every line a human",
         kFF + "n\\maxclients\\2\\map\\e1m1\\hostname\\plain\\*gamedir\\qw\n"
               "1 0 1 0 \"zero ping\" \"\" 0 0\n2 3 1 40 \"two\" \"\" 0 0\n",
         {"qw", "", "", 2, 0, 0},
         {{"zero ping", human}, {"two", human}}},
        {"counted without a list: darkplaces' infoResponse",
         kFF + "infoResponse\n\\gamename\\DarkPlaces-Quake\\sv_maxclients\\32\\clients\\30"
               "\\bots\\10\\mapname\\dm6\\hostname\\big\\coop\\1",
         {"DarkPlaces-Quake", "coop", "darkplaces", 20, 10, 0},
         {}},
        {"a bots rule past the players counts them all, no more",
         kFF + "statusResponse\n\\gamename\\DarkPlaces-Quake\\sv_maxclients\\8\\bots\\99"
               "\\mapname\\e1m1\\hostname\\liar\n1 20 \"x\"\n",
         {"DarkPlaces-Quake", "", "darkplaces", 0, 1, 0},
         {{"x", human}}},
    };
    for (const FactsCase& c : cases) {
        const SummaryReply reply = ParseSummaryReply(c.packet, Dialect::Unknown);
        ASSERT_TRUE(reply.read) << c.what;
        const ServerFacts& facts = reply.result.facts;
        EXPECT_EQ(facts.mod, c.facts.mod) << c.what;
        EXPECT_EQ(facts.mode, c.facts.mode) << c.what;
        EXPECT_EQ(facts.engine, c.facts.engine) << c.what;
        EXPECT_EQ(facts.humans, c.facts.humans) << c.what;
        EXPECT_EQ(facts.bots, c.facts.bots) << c.what;
        EXPECT_EQ(facts.spectators, c.facts.spectators) << c.what;
        std::vector<std::pair<std::string, PlayerKind>> players;
        for (const PlayerInfo& player : reply.result.players) {
            players.emplace_back(player.name, player.kind);
        }
        EXPECT_EQ(players, c.players) << c.what;
    }
}

TEST(ServerFacts, PlayersInLaterPacketsAreMarkedOnceAndCounted) {
    SummaryReply reply =
        ParseSummaryReply(kFF +
                              "n\\*version\\MVDSV 0.36\\maxclients\\4\\map\\dm2\\hostname\\h\n"
                              "1 10 5 25 \"\\s\\one\" \"\" 4 13\n",
                          Dialect::QuakeWorld);
    ASSERT_TRUE(reply.read);
    // A spectator whose own name starts with the mark keeps the rest of it.
    ASSERT_TRUE(
        AddQuakeWorldStatusPlayers(kFF + "n2 3 5 25 \"\\s\\\\s\\two\" \"\" 4 13\n", reply.result));
    ASSERT_EQ(reply.result.players.size(), 2u);
    EXPECT_EQ(reply.result.players[0].name, "one");
    EXPECT_EQ(reply.result.players[1].name, "\\s\\two");
    EXPECT_EQ(reply.result.facts.spectators, 2);
    EXPECT_EQ(reply.result.facts.humans, 0);
}

TEST(ServerFacts, FullWhenHumansAndBotsTakeEverySlot) {
    const struct {
        int humans, bots, spectators, max;
        bool full;
    } cases[] = {
        {8, 0, 0, 8, true},  {6, 2, 0, 8, true}, {7, 0, 3, 8, false},
        {0, 0, 0, 0, false}, {9, 0, 0, 8, true}, {0, 4, 0, 4, true},
    };
    for (const auto& c : cases) {
        ServerFacts facts;
        facts.humans = c.humans;
        facts.bots = c.bots;
        facts.spectators = c.spectators;
        EXPECT_EQ(IsFull(facts, c.max), c.full) << c.humans << " " << c.bots << " " << c.max;
    }
}

}  // namespace
}  // namespace tarnel
