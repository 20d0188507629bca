#include "app/servers/server_query.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/servers/query_protocol.h"
#include "fake_query_network.h"
#include "query_packets.h"

namespace tarnel {
namespace {

constexpr std::uint64_t kDeadline = 5000;

struct Player {
    std::string name;
    int colours;
    std::int32_t frags;
};

// A game server as the fake network's far end: answers after `delayMs`, optionally drops the first
// server info requests, every request within a second of the last one it answered (a flood
// rule), and does not answer for an empty slot.
struct ScriptedServer {
    std::string map = "e1m1";
    int reported = 0;  // players it says it has
    int maxPlayers = 8;
    std::map<int, Player> slots;
    std::vector<std::pair<std::string, std::string>> rules;
    int droppedServerInfo = 0;
    bool floodRule = false;
    unsigned delayMs = 20;

    std::vector<TimedReply> operator()(const std::string& request, std::uint64_t now) {
        if (floodRule && answered && now < lastAnswer + 1000) {
            return {};
        }
        const std::string reply = Reply(request);
        if (reply.empty()) {
            return {};
        }
        answered = true;
        lastAnswer = now;
        return {{delayMs, reply}};
    }

    std::string Reply(const std::string& request) {
        switch (static_cast<unsigned char>(request.at(4))) {
            case 0x02:
                if (droppedServerInfo > 0) {
                    --droppedServerInfo;
                    return {};
                }
                return ServerReply("host", map, reported, maxPlayers);
            case 0x03: {
                const int number = static_cast<unsigned char>(request.at(5));
                const auto found = slots.find(number);
                if (found == slots.end()) {
                    return {};
                }
                const Player& p = found->second;
                return PlayerReply(number, p.name, p.colours, p.frags, 60);
            }
            case 0x04: {
                const std::string previous = request.substr(5, request.size() - 6);
                std::size_t next = 0;
                while (!previous.empty() && next < rules.size() && rules[next].first != previous) {
                    ++next;
                }
                next += previous.empty() ? 0 : 1;
                return next < rules.size() ? RuleReply(rules[next].first, rules[next].second)
                                           : RulesEndReply();
            }
        }
        return {};
    }

    bool answered = false;
    std::uint64_t lastAnswer = 0;
};

class ServerQueryTest : public ::testing::Test {
protected:
    QueryResult Run(ScriptedServer& server) {
        network.server = [&server](const std::string& r, std::uint64_t now) {
            return server(r, now);
        };
        return QueryServer(network, "quake.example", 26000, kDeadline,
                           [this](const QueryResult& r) {
                               summaries.push_back(network.now);
                               summaryOutcome = r.outcome;
                           });
    }

    // The times at which requests with this opcode were sent, with their first body byte.
    std::vector<std::pair<std::uint64_t, int>> Sent(unsigned char opcode) const {
        std::vector<std::pair<std::uint64_t, int>> found;
        for (const auto& [at, packet] : network.sent) {
            if (static_cast<unsigned char>(packet[4]) == opcode) {
                found.emplace_back(at, packet.size() > 5 ? int(packet[5]) : -1);
            }
        }
        return found;
    }

    std::vector<std::uint64_t> ServerInfoTimes() const {
        std::vector<std::uint64_t> times;
        for (const auto& [at, byte] : Sent(0x02)) {
            times.push_back(at);
        }
        return times;
    }

    FakeQueryNetwork network;
    std::vector<std::uint64_t> summaries;
    QueryOutcome summaryOutcome = QueryOutcome::NoAnswer;
};

struct ScheduleCase {
    const char* label;
    int droppedServerInfo;
    std::vector<std::uint64_t> tries;
    QueryOutcome outcome;
    std::uint64_t summaryAt;  // 0: no summary
};

TEST_F(ServerQueryTest, AsksForTheServerInfoUpToThreeTimes) {
    const std::vector<ScheduleCase> cases = {
        {"first try", 0, {0}, QueryOutcome::Answered, 20},
        {"second try", 1, {0, 500}, QueryOutcome::Answered, 520},
        {"third try", 2, {0, 500, 1100}, QueryOutcome::Answered, 1120},
        {"none", 3, {0, 500, 1100}, QueryOutcome::NoAnswer, 0},
    };
    // The same schedule whether the system's waits last their time or end early.
    for (const unsigned wakeEarlyMs : {0u, 70u})
        for (const ScheduleCase& c : cases) {
            network = FakeQueryNetwork();
            network.wakeEarlyMs = wakeEarlyMs;
            summaries.clear();
            ScriptedServer server;
            server.droppedServerInfo = c.droppedServerInfo;
            const QueryResult result = Run(server);
            EXPECT_EQ(result.outcome, c.outcome) << c.label;
            EXPECT_EQ(ServerInfoTimes(), c.tries) << c.label;
            EXPECT_EQ(network.connected, "quake.example:26000");
            if (c.summaryAt) {
                EXPECT_EQ(summaries, std::vector<std::uint64_t>{c.summaryAt}) << c.label;
                EXPECT_EQ(summaryOutcome, QueryOutcome::Answered);
                // From the send of the try that was answered; after a repeat, the answer may
                // belong to the first request too.
                EXPECT_EQ(result.pingMs, 20u) << c.label;
                EXPECT_EQ(result.pingFromFirstMs.value_or(c.summaryAt), c.summaryAt) << c.label;
                EXPECT_EQ(result.pingFromFirstMs.has_value(), c.tries.size() > 1) << c.label;
                EXPECT_EQ(result.dialect, Dialect::NetQuake);
                EXPECT_EQ(result.server.map, "e1m1");
                EXPECT_EQ(result.address, "127.0.0.1");
            } else {
                EXPECT_TRUE(summaries.empty()) << c.label;
                EXPECT_EQ(network.now, 2100u) << c.label;
            }
        }
}

TEST_F(ServerQueryTest, FailuresEndTheQueryAtOnce) {
    struct FailureCase {
        const char* label;
        QueryConnection::Result connect;
        NetStatus send;
        bool portClosed;
        QueryOutcome outcome;
        std::size_t requests;
    };
    const std::vector<FailureCase> cases = {
        // The three requests of the first try go out before the report is read.
        {"port closed", QueryConnection::Result::Connected, NetStatus::Ok, true,
         QueryOutcome::PortClosed, 3},
        {"unknown host", QueryConnection::Result::UnknownHost, NetStatus::Ok, false,
         QueryOutcome::UnknownHost, 0},
        {"not resolved in time", QueryConnection::Result::NotResolved, NetStatus::Ok, false,
         QueryOutcome::NotResolved, 0},
        {"name service offline", QueryConnection::Result::ResolveTryLater, NetStatus::Ok, false,
         QueryOutcome::ResolveTryLater, 0},
        {"no route when resolving", QueryConnection::Result::NetworkUnreachable, NetStatus::Ok,
         false, QueryOutcome::NetworkUnreachable, 0},
        {"no route when sending", QueryConnection::Result::Connected, NetStatus::NetworkUnreachable,
         false, QueryOutcome::NetworkUnreachable, 1},
        {"refused send", QueryConnection::Result::Connected, NetStatus::Failed, false,
         QueryOutcome::NetworkFailed, 1},
    };
    for (const FailureCase& c : cases) {
        network = FakeQueryNetwork();
        network.connectResult = c.connect;
        network.sendStatus = c.send;
        network.portClosed = c.portClosed;
        ScriptedServer server;
        const QueryResult result = Run(server);
        EXPECT_EQ(result.outcome, c.outcome) << c.label;
        EXPECT_EQ(network.sent.size(), c.requests) << c.label;
        EXPECT_LE(network.now, 1u) << c.label;
        // The name is resolved within the query's own time, leaving a second for its line.
        EXPECT_EQ(network.resolveTimeoutMs, kDeadline - 1000) << c.label;
    }
}

TEST_F(ServerQueryTest, RepliesThatCannotBeReadAreAFailureOfTheirOwn) {
    network.server = [](const std::string&, std::uint64_t) {
        return std::vector<TimedReply>{{5, Control(0x83, Z("a") + "unterminated")}};
    };
    const QueryResult result = QueryServer(network, "h", 1, kDeadline, [](const QueryResult&) {});
    EXPECT_EQ(result.outcome, QueryOutcome::Unreadable);
    // "getstatus" goes twice, the second time after darkplaces' second has passed.
    EXPECT_EQ(network.sent.size(), 8u);
}

// Slots 0 and 2 of 4 hold players; the server does not answer for slot 1, so that request is
// asked again a little over a second later, and slot 3 is never asked: both players have answered.
TEST_F(ServerQueryTest, ListsPlayersBySlotThenTheRules) {
    ScriptedServer server;
    server.reported = 2;
    server.maxPlayers = 4;
    server.slots = {{0, {"one", 0x4D, 7}}, {2, {"two", 0x00, -1}}};
    server.rules = {{"deathmatch", "1"}, {"timelimit", "20"}};
    const QueryResult result = Run(server);
    ASSERT_EQ(result.outcome, QueryOutcome::Answered);
    ASSERT_EQ(result.players.size(), 2u);
    EXPECT_EQ(result.players[0].name, "one");
    EXPECT_EQ(result.players[0].shirt, 4);
    EXPECT_EQ(result.players[0].pants, 13);
    EXPECT_EQ(result.players[1].name, "two");
    EXPECT_EQ(result.players[1].frags, -1);
    EXPECT_TRUE(result.playersComplete);
    const std::vector<std::pair<std::uint64_t, int>> players = {
        {20, 0}, {40, 1}, {1140, 1}, {1460, 2}};
    EXPECT_EQ(Sent(0x03), players);
    ASSERT_EQ(result.rules.size(), 2u);
    EXPECT_EQ(result.rules[1].name, "timelimit");
    EXPECT_EQ(result.rules[1].value, "20");
    EXPECT_TRUE(result.rulesComplete);
    EXPECT_EQ(Sent(0x04).size(), 3u);
}

TEST_F(ServerQueryTest, AServerWithoutPlayersIsAskedOnlyForItsRules) {
    ScriptedServer server;
    server.rules = {{"deathmatch", "1"}};
    const QueryResult result = Run(server);
    EXPECT_TRUE(Sent(0x03).empty());
    EXPECT_TRUE(result.playersComplete);
    EXPECT_EQ(result.rules.size(), 1u);
    EXPECT_TRUE(result.rulesComplete);
}

// A server that drops every request within a second of the one it answered last still gives
// everything, each dropped request asked again a little over a second after it was sent.
TEST_F(ServerQueryTest, WaitsOutAFloodRuleAndAsksAgainOnce) {
    ScriptedServer server;
    server.floodRule = true;
    server.reported = 1;
    server.slots = {{0, {"one", 0, 0}}};
    server.rules = {{"deathmatch", "1"}};
    const QueryResult result = Run(server);
    ASSERT_EQ(result.outcome, QueryOutcome::Answered);
    EXPECT_EQ(result.players.size(), 1u);
    EXPECT_EQ(result.rules.size(), 1u);
    EXPECT_TRUE(result.rulesComplete);
    const std::vector<std::pair<std::uint64_t, int>> players = {{20, 0}, {1120, 0}};
    EXPECT_EQ(Sent(0x03), players);
    EXPECT_LE(network.now, kDeadline);
}

// The details stop at the deadline with what came, and the query returns by then.
TEST_F(ServerQueryTest, StopsTheDetailsAtTheDeadline) {
    ScriptedServer server;
    server.floodRule = true;
    server.reported = 5;
    server.maxPlayers = 8;
    server.slots = {{0, {"a", 0, 0}}, {1, {"b", 0, 0}}, {2, {"c", 0, 0}}};
    const QueryResult result = Run(server);
    EXPECT_EQ(result.players.size(), 3u);
    EXPECT_FALSE(result.playersComplete);
    EXPECT_TRUE(Sent(0x04).empty());
    EXPECT_LE(network.now, kDeadline);

    network = FakeQueryNetwork();
    ScriptedServer endless;
    for (int i = 0; i < 1000; ++i) {
        endless.rules.push_back({"rule" + std::to_string(i), std::to_string(i)});
    }
    endless.delayMs = 10;
    const QueryResult cut = Run(endless);
    EXPECT_GT(cut.rules.size(), 100u);
    EXPECT_LT(cut.rules.size(), 1000u);
    EXPECT_FALSE(cut.rulesComplete);
    EXPECT_LE(network.now, kDeadline);
}

// Late answers, other replies and unreadable packets between the wanted ones are passed over.
TEST_F(ServerQueryTest, PassesOverStrayAndDuplicateReplies) {
    ScriptedServer server;
    server.reported = 1;
    server.slots = {{0, {"one", 0, 0}}};
    server.rules = {{"deathmatch", "1"}};
    network.server = [&server](const std::string& r, std::uint64_t now) {
        std::vector<TimedReply> replies = server(r, now);
        if (!replies.empty() && r[4] != 0x02) {
            replies.insert(replies.begin(), {{1, Control(0x84, "junk")},
                                             {2, ServerReply("x", "y", 0, 0)},
                                             {3, PlayerReply(0, "one", 0, 0, 0)},
                                             {4, RuleReply("deathmatch", "1")}});
        }
        return replies;
    };
    const QueryResult result = QueryServer(network, "h", 1, kDeadline, [](const QueryResult&) {});
    EXPECT_EQ(result.outcome, QueryOutcome::Answered);
    EXPECT_EQ(result.players.size(), 1u);
    ASSERT_EQ(result.rules.size(), 1u);
    EXPECT_TRUE(result.rulesComplete);
}

const std::string kFF = "\xFF\xFF\xFF\xFF";

bool IsGetStatus(const std::string& request) {
    return request.rfind(kFF + "getstatus ", 0) == 0;
}

// A "getstatus" server: answers after `delayMs` with its status, echoing the challenge.
std::vector<TimedReply> GetStatusServer(const std::string& request, unsigned delayMs,
                                        const std::string& players = "") {
    if (!IsGetStatus(request)) {
        return {};
    }
    const std::string challenge = request.substr(kFF.size() + 10);
    return {{delayMs, kFF +
                          "statusResponse\n\\sv_maxclients\\8\\mapname\\dm4\\hostname\\dp"
                          "\\challenge\\" +
                          challenge + "\n" + players}};
}

// Each dialect's server gives its summary and, with it, its players; only a NetQuake server is
// asked for more, and no server is asked in another dialect once it answered.
TEST_F(ServerQueryTest, TheFirstValidAnswerDecidesTheDialect) {
    struct DialectCase {
        const char* label;
        FakeQueryNetwork::Server server;
        Dialect dialect;
        std::string map;
        std::size_t players;
        unsigned pingMs;
    };
    const std::vector<DialectCase> cases = {
        {"getstatus",
         [](const std::string& r, std::uint64_t) {
             return GetStatusServer(r, 15, "3 40 \"a\" 0\n1 50 \"b\" 1\n");
         },
         Dialect::DarkPlaces, "dm4", 2, 15},
        {"quakeworld",
         [](const std::string& r, std::uint64_t) {
             return r == kFF + "status\n"
                        ? std::vector<TimedReply>{{15, kFF + "n\\map\\e2m2\\maxclients\\4\n"
                                                             "1 0 5 30 \"a\" \"\" 0 0\n"}}
                        : std::vector<TimedReply>{};
         },
         Dialect::QuakeWorld, "e2m2", 1, 15},
        // A server that answers two dialects: the first answer decides.
        {"both, getstatus first",
         [](const std::string& r, std::uint64_t) {
             std::vector<TimedReply> replies = GetStatusServer(r, 10);
             if (r[4] == 0x02) {
                 replies.push_back({30, ServerReply("nq", "e1m1", 0, 8)});
             }
             return replies;
         },
         Dialect::DarkPlaces, "dm4", 0, 10},
    };
    for (const DialectCase& c : cases) {
        network = FakeQueryNetwork();
        network.server = c.server;
        const QueryResult result =
            QueryServer(network, "h", 1, kDeadline, [](const QueryResult&) {});
        ASSERT_EQ(result.outcome, QueryOutcome::Answered) << c.label;
        EXPECT_EQ(result.dialect, c.dialect) << c.label;
        EXPECT_EQ(result.server.map, c.map) << c.label;
        EXPECT_EQ(result.players.size(), c.players) << c.label;
        EXPECT_EQ(result.server.players, int(c.players)) << c.label;
        EXPECT_EQ(result.pingMs, c.pingMs) << c.label;
        EXPECT_EQ(network.sent.size(), 3u) << c.label;
        EXPECT_EQ(result.address, "127.0.0.1") << c.label;
    }
}

// The challenge tells which try a "getstatus" answer belongs to: a late answer to the first try
// gets its true time, and an answer with a challenge never sent is passed over.
TEST_F(ServerQueryTest, AGetStatusAnswerIsTimedFromTheTryItEchoes) {
    network.server = [](const std::string& r, std::uint64_t) { return GetStatusServer(r, 700); };
    const QueryResult late = QueryServer(network, "h", 1, kDeadline, [](const QueryResult&) {});
    ASSERT_EQ(late.outcome, QueryOutcome::Answered);
    EXPECT_EQ(network.now, 700u);
    EXPECT_EQ(late.pingMs, 700u);
    EXPECT_FALSE(late.pingFromFirstMs);

    network = FakeQueryNetwork();
    network.server = [](const std::string& r, std::uint64_t) {
        std::vector<TimedReply> replies = GetStatusServer(r, 5);
        for (TimedReply& reply : replies) {
            reply.packet.replace(reply.packet.find("challenge\\") + 10, 6, "forged");
        }
        return replies;
    };
    const QueryResult forged = QueryServer(network, "h", 1, kDeadline, [](const QueryResult&) {});
    EXPECT_EQ(forged.outcome, QueryOutcome::Unreadable);
}

// A rule name longer than a check keeps cannot be carried back in the next request: the rules end
// there, and no request is larger than the bound allows.
TEST_F(ServerQueryTest, BoundsWhatIsKeptAndWhatIsSent) {
    ScriptedServer server;
    server.rules = {{"short", "1"}, {std::string(65000, 'n'), "v"}, {"after", "2"}};
    const QueryResult result = Run(server);
    ASSERT_EQ(result.rules.size(), 2u);
    EXPECT_EQ(result.rules[1].name.size(), kMaxDetailText);
    EXPECT_FALSE(result.rulesComplete);
    for (const auto& [at, packet] : network.sent) {
        EXPECT_LE(packet.size(), 5 + kMaxDetailText + 1);
    }

    // Rules of 64 KB each, answered at once: the check stops asking at the bound.
    network = FakeQueryNetwork();
    network.server = [](const std::string& r, std::uint64_t) {
        if (r[4] == 0x02) {
            return std::vector<TimedReply>{{1, ServerReply("h", "m", 0, 8)}};
        }
        static int next = 0;
        return std::vector<TimedReply>{
            {1, RuleReply("r" + std::to_string(next++), std::string(65000, '<'))}};
    };
    const QueryResult flood = QueryServer(network, "h", 1, kDeadline, [](const QueryResult&) {});
    EXPECT_TRUE(flood.detailsCut);
    EXPECT_LE(flood.detailBytes, kMaxDetailBytes);
    EXPECT_LT(flood.rules.size(), 300u);
    EXPECT_LT(network.now, 1000u);
}

}  // namespace
}  // namespace tarnel
