// Answers as real servers send them, read by the check and by the sweep alike, packet by packet
// through the fakes: mvdsv's status in several packets, darkplaces' info answer for a full
// server, FTE's status without a challenge, a game's status text in darkplaces' player lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/servers/server_query.h"
#include "app/servers/server_sweep.h"
#include "engine_replies.h"
#include "fake_query_network.h"
#include "fake_query_port.h"

namespace tarnel {
namespace {

using Engine = std::function<std::vector<std::string>(const std::string& request)>;

struct EngineCase {
    const char* label;
    Engine engine;
    std::size_t packets;  // of the answer
    const char* dialect;
    const char* map;
    int players;
    int listed;    // by the check
    bool counted;  // players counted, not listed
    const char* firstTeam;
    int firstFrags;
};

Engine AnswersStatus(int players) {
    return [players](const std::string& request) {
        return request == kFourFF + "status\n" ? MvdsvStatus(players) : std::vector<std::string>();
    };
}

Engine AnswersGetStatus(std::string (*answer)(const std::string& challenge)) {
    return [answer](const std::string& request) {
        return request.rfind(kFourFF + "getstatus ", 0) == 0
                   ? std::vector<std::string>{answer(ChallengeOf(request))}
                   : std::vector<std::string>();
    };
}

const std::vector<EngineCase>& Cases() {
    static const std::vector<EngineCase> cases = {
        {"mvdsv, 8 players", AnswersStatus(8), 1, "QuakeWorld", "dm3", 8, 8, false, "", 0},
        {"mvdsv, 16 players", AnswersStatus(16), 1, "QuakeWorld", "dm3", 16, 16, false, "", 0},
        {"mvdsv, 24 players", AnswersStatus(24), 2, "QuakeWorld", "dm3", 24, 24, false, "", 0},
        {"darkplaces, full", AnswersGetStatus(DarkPlacesInfoResponse), 1, "DarkPlaces", "e1m1", 32,
         0, true, "", 0},
        {"fte", AnswersGetStatus([](const std::string&) { return FteStatusResponse(); }), 1,
         "DarkPlaces", "e2m3", 2, 2, false, "red", 12},
        {"darkplaces, a game's status", AnswersGetStatus(DarkPlacesQcStatusResponse), 1,
         "DarkPlaces", "dm6", 2, 2, false, "", 7},
    };
    return cases;
}

TEST(EngineReplies, TheStandInSplitsAsMvdsvDoes) {
    for (const int players : {8, 16, 24}) {
        for (const std::string& packet : MvdsvStatus(players)) {
            EXPECT_LE(packet.size(), 1340u);
            EXPECT_EQ(packet.back(), '\n') << "whole lines only";
        }
    }
}

TEST(EngineReplies, TheCheckReadsEachEngineAsItSends) {
    for (const EngineCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        FakeQueryNetwork network;
        network.server = [&c](const std::string& request, std::uint64_t) {
            std::vector<TimedReply> replies;
            unsigned delay = 20;
            for (std::string& packet : c.engine(request)) {
                replies.push_back({delay++, std::move(packet)});
            }
            return replies;
        };
        ASSERT_EQ(c.engine(kFourFF + "status\n").size() + c.engine(kFourFF + "getstatus x").size(),
                  c.packets);
        const QueryResult result =
            QueryServer(network, "127.0.0.1", 26000, 5000, [](const QueryResult&) {});
        EXPECT_EQ(result.outcome, QueryOutcome::Answered);
        EXPECT_STREQ(DialectName(result.dialect), c.dialect);
        EXPECT_EQ(result.server.map, c.map);
        EXPECT_EQ(result.server.players, c.players);
        EXPECT_EQ(int(result.players.size()), c.listed);
        EXPECT_EQ(result.playersNotSent, c.counted);
        EXPECT_EQ(result.playersComplete, !c.counted);
        EXPECT_EQ(result.pingMs, 20u);
        EXPECT_FALSE(result.pingFromFirstMs);
        if (c.listed > 0) {
            EXPECT_EQ(result.players[0].team, c.firstTeam);
            EXPECT_EQ(result.players[0].frags, c.firstFrags);
        }
    }
}

TEST(EngineReplies, TheSweepReadsEachEngineAsItSends) {
    for (const EngineCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        std::uint64_t now = 1000;
        FakeServerFarm farm(now);
        const Endpoint server{0x7F000001, 26000};
        farm.servers[server] = [&c](const std::string& request) {
            std::vector<FarmReply> replies;
            unsigned delay = 20;
            for (std::string& packet : c.engine(request)) {
                replies.push_back({delay++, std::move(packet)});
            }
            return replies;
        };
        ServerSweep sweep(farm, farm, {{"127.0.0.1", 26000}}, "t1");
        while (!sweep.Done() && now < 6000) {
            const std::uint64_t next = sweep.Step(now);
            if (sweep.Done()) {
                break;
            }
            PortDatagram got = farm.Receive(unsigned(std::min<std::uint64_t>(next, 6000) - now));
            for (; got.status != NetStatus::TimedOut; got = farm.Receive(0)) {
                sweep.Take(got, now);
            }
        }
        const FavouriteStatus& status = sweep.Status(0);
        EXPECT_EQ(status.state, FavouriteState::Answered);
        EXPECT_EQ(status.dialect, c.dialect);
        EXPECT_EQ(status.server.map, c.map);
        EXPECT_EQ(status.server.players, c.players);
        // The players of every packet are kept for the page, and counted as humans.
        EXPECT_EQ(int(status.players.size()), c.listed);
        EXPECT_EQ(status.facts.humans, c.players);
        EXPECT_EQ(status.pingMs, 20u);
        EXPECT_FALSE(status.pingUnsure);
        // Every packet of the answer was read; nothing was asked again.
        EXPECT_EQ(farm.received, int(c.packets));
        EXPECT_EQ(farm.SendTimes(server).size(), 1u);
        EXPECT_TRUE(farm.open.empty());
    }
}

}  // namespace
}  // namespace tarnel
