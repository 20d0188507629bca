#include "app/server_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/summary_dialects.h"
#include "fake_query_port.h"
#include "query_packets.h"

namespace tarnel {
namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

Endpoint At(std::uint16_t port) {
    return {kLoopback, port};
}

FakeServerFarm::Server Answering(const std::string& map, int players, unsigned delayMs = 20) {
    return [=](const std::string& request) {
        if (static_cast<unsigned char>(request.at(4)) != 0x02) {
            return std::vector<FarmReply>();
        }
        return std::vector<FarmReply>{{delayMs, ServerReply("host " + map, map, players, 8)}};
    };
}

class ServerSweepTest : public ::testing::Test {
protected:
    // Runs the sweep as a check's wait does, until it is done or `until`.
    void Run(ServerSweep& sweep, std::uint64_t until = 5000) {
        for (int rounds = 0; rounds < 100000; ++rounds) {
            const std::uint64_t next = sweep.Step(now);
            if (sweep.Done() || now >= until) {
                return;
            }
            const std::uint64_t wake = std::min(next, until);
            const PortDatagram got = farm.Receive(wake > now ? unsigned(wake - now) : 0);
            sweep.Take(got, now);
        }
        FAIL() << "the sweep never ended";
    }

    std::uint64_t now = 1000;
    FakeServerFarm farm{now};
};

TEST_F(ServerSweepTest, EachServerGetsItsOwnOutcome) {
    farm.servers[At(1)] = Answering("e1m1", 2, 30);
    farm.servers[At(2)] = Answering("dm4", 0, 5);
    farm.closed.insert(At(3));
    farm.names["quake.example"] = {1200, kLoopback};  // found after 200 ms, as port 4 is silent
    farm.names["slow.example"] = {99999, kLoopback};
    farm.servers[At(6)] = [](const std::string&) {
        return std::vector<FarmReply>{{10, Control(0x83, Z("x") + Z("cut"))}};
    };
    ServerSweep sweep(farm, farm,
                      {{"127.0.0.1", 1},
                       {"127.0.0.1", 2},
                       {"127.0.0.1", 3},
                       {"quake.example", 4},
                       {"no.such.example", 5},
                       {"127.0.0.1", 6},
                       {"slow.example", 7}},
                      "17");
    Run(sweep);
    sweep.Finish();
    const struct {
        FavouriteState state;
        const char* map;
    } expected[] = {
        {FavouriteState::Answered, "e1m1"}, {FavouriteState::Answered, "dm4"},
        {FavouriteState::PortClosed, ""},   {FavouriteState::NoAnswer, ""},
        {FavouriteState::UnknownHost, ""},  {FavouriteState::UnreadableReply, ""},
        {FavouriteState::NotResolved, ""},
    };
    ASSERT_EQ(sweep.Count(), std::size(expected));
    for (std::size_t i = 0; i < sweep.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sweep.Status(i).state, expected[i].state);
        EXPECT_EQ(sweep.Status(i).server.map, expected[i].map);
    }
    EXPECT_EQ(sweep.Status(0).pingMs, 30u);
    EXPECT_EQ(sweep.Status(0).dialect, "NetQuake");
    EXPECT_EQ(sweep.Status(1).server.players, 0);
    EXPECT_EQ(sweep.Answered(), 2u);
    // A closed port is asked once: the system's answer is final.
    EXPECT_EQ(farm.SendTimes(At(3)).size(), 1u);
    // The name was asked for again until it was found, and its server asked at the next look.
    EXPECT_GT(farm.lookups["quake.example"], 1);
    EXPECT_GE(farm.SendTimes(At(4)).front(), 1200u);
    EXPECT_LE(farm.SendTimes(At(4)).front(), 1220u);
}

TEST_F(ServerSweepTest, ThreeTriesHalfASecondApartAndNothingAfterAnAnswer) {
    // Port 2 answers only its second try, 700 ms after the first was sent.
    int asked = 0;
    farm.servers[At(2)] = [&asked](const std::string& request) {
        const bool netQuake = static_cast<unsigned char>(request.at(4)) == 0x02;
        return netQuake && ++asked == 2 ? std::vector<FarmReply>{{200, ServerReply("h", "m", 1, 4)}}
                                        : std::vector<FarmReply>();
    };
    ServerSweep sweep(farm, farm, {{"127.0.0.1", 1}, {"127.0.0.1", 2}}, "1");
    Run(sweep);
    EXPECT_EQ(farm.SendTimes(At(1)), (std::vector<std::uint64_t>{1000, 1500, 2000}));
    EXPECT_EQ(farm.SendTimes(At(2)), (std::vector<std::uint64_t>{1000, 1500}));
    // The silent server's last wait ends 2 s after its first try; then the sweep is done.
    EXPECT_EQ(now, 3000u);
    EXPECT_EQ(sweep.Status(0).state, FavouriteState::NoAnswer);
    // Timed from the try it answered, the latest.
    EXPECT_EQ(sweep.Status(1).pingMs, 200u);
}

TEST_F(ServerSweepTest, RepliesCountForTheServerTheyCameFrom) {
    farm.servers[At(1)] = Answering("slow", 1, 400);
    farm.servers[At(2)] = Answering("quick", 1, 10);
    ServerSweep sweep(farm, farm, {{"127.0.0.1", 1}, {"127.0.0.1", 2}}, "1");
    // A server reply from a server never asked, and a port-unreachable of one, change nothing.
    farm.Deliver(now + 1, {NetStatus::Ok, At(9), ServerReply("h", "stray", 3, 8)});
    farm.Deliver(now + 2, {NetStatus::PortUnreachable, At(8), {}});
    Run(sweep);
    EXPECT_EQ(sweep.Status(0).server.map, "slow");
    EXPECT_EQ(sweep.Status(0).pingMs, 400u);
    EXPECT_EQ(sweep.Status(1).server.map, "quick");
    EXPECT_EQ(sweep.Status(1).pingMs, 10u);
}

TEST_F(ServerSweepTest, OneServerIsAskedOnceWhateverNamesItAndTheExcludedOneNever) {
    farm.names["same.example"] = {0, kLoopback};
    farm.servers[At(1)] = Answering("shared", 3);
    farm.servers[At(5)] = Answering("checked", 1);
    ServerSweep sweep(farm, farm,
                      {{"127.0.0.1", 1}, {"same.example", 1}, {"127.0.0.1", 5}, {"127.0.0.1", 1}},
                      "1");
    sweep.Exclude(At(5));
    Run(sweep);
    EXPECT_EQ(farm.SendTimes(At(1)).size(), 1u);
    EXPECT_TRUE(farm.SendTimes(At(5)).empty());
    for (const std::size_t shared : {0, 1, 3}) {
        EXPECT_EQ(sweep.Status(shared).server.map, "shared");
        EXPECT_FALSE(sweep.Excluded(shared));
    }
    EXPECT_TRUE(sweep.Excluded(2));
    EXPECT_EQ(sweep.Answered(), 3u);
}

TEST_F(ServerSweepTest, SendsArePacedAndEveryServerIsAskedSoon) {
    std::vector<SweepTarget> targets;
    for (std::uint16_t port = 1; port <= 4096; ++port) {
        targets.push_back({"127.0.0.1", port});
    }
    ServerSweep sweep(farm, farm, targets, "1");
    Run(sweep, 2000);
    std::map<Endpoint, std::uint64_t> first;
    for (const auto& [at, to, packet] : farm.sent) {
        first.emplace(to, at);
    }
    EXPECT_EQ(first.size(), targets.size());
    // No more packets in any pace slice than the pace allows.
    std::map<std::uint64_t, unsigned> perMs;
    for (const auto& [at, to, packet] : farm.sent) {
        ++perMs[at];
    }
    for (const auto& [at, count] : perMs) {
        unsigned inSlice = 0;
        for (auto it = perMs.lower_bound(at);
             it != perMs.end() && it->first < at + ServerSweep::kPaceMs; ++it) {
            inSlice += it->second;
        }
        EXPECT_LE(inSlice, ServerSweep::kPacedSends) << "at " << at;
    }
    // Paced, 4,096 first tries of a packet per dialect each still leave within 0.8 s.
    const std::size_t triesPerSlice =
        ServerSweep::kPacedSends / SummaryDialectsIn(kAllSummaryDialects);
    std::uint64_t last = 0;
    for (const auto& [to, at] : first) {
        last = std::max(last, at);
    }
    EXPECT_LE(last, 1000u + (4096 + triesPerSlice - 1) / triesPerSlice * ServerSweep::kPaceMs);
    EXPECT_LE(last, 1800u);
}

TEST_F(ServerSweepTest, TheTimeUpEndsEveryOneWithWhatItCameTo) {
    farm.names["late.example"] = {9999, kLoopback};
    ServerSweep sweep(farm, farm, {{"127.0.0.1", 1}, {"late.example", 2}}, "1");
    Run(sweep, 1200);
    sweep.Finish();
    EXPECT_TRUE(sweep.Done());
    EXPECT_EQ(sweep.Status(0).state, FavouriteState::NoAnswer);
    EXPECT_EQ(sweep.Status(1).state, FavouriteState::NotResolved);
    // After the end, nothing more is sent.
    const std::size_t sent = farm.sent.size();
    sweep.Step(now + 5000);
    EXPECT_EQ(farm.sent.size(), sent);
}

TEST_F(ServerSweepTest, EveryDialectIsAskedAndTheAnswerTellsWhichOneTheServerSpeaks) {
    const std::string ff = "\xFF\xFF\xFF\xFF";
    const auto getstatus = [ff](const std::string& challenge) {
        return ff +
               "statusResponse\n\\sv_maxclients\\8\\clients\\1\\mapname\\dm2\\hostname"
               "\\dp\\challenge\\" +
               challenge + "\n7 12 \"^1Ran\"\n";
    };
    // Port 1 answers getstatus with its challenge, port 2 with another one, port 3 in QuakeWorld.
    farm.servers[At(1)] = [&](const std::string& request) {
        return request.find("getstatus") == std::string::npos
                   ? std::vector<FarmReply>()
                   : std::vector<FarmReply>{{10, getstatus("tarnel42")}};
    };
    farm.servers[At(2)] = [&](const std::string& request) {
        return request.find("getstatus") == std::string::npos
                   ? std::vector<FarmReply>()
                   : std::vector<FarmReply>{{10, getstatus("someoneelse")}};
    };
    farm.servers[At(3)] = [ff](const std::string& request) {
        return request.rfind(ff + "status", 0) == std::string::npos
                   ? std::vector<FarmReply>()
                   : std::vector<FarmReply>{
                         {10, ff + "n\\maxclients\\24\\hostname\\qw\\map\\e2m1\n" +
                                  std::string(1, '\0')}};
    };
    ServerSweep sweep(farm, farm, {{"127.0.0.1", 1}, {"127.0.0.1", 2}, {"127.0.0.1", 3}},
                      "tarnel42");
    Run(sweep);
    // Each try sends a request per dialect, to each server.
    EXPECT_EQ(farm.sent.size(), (1 + 3 + 1) * SummaryDialectsIn(kAllSummaryDialects));
    EXPECT_EQ(sweep.Status(0).dialect, "DarkPlaces");
    EXPECT_EQ(sweep.Status(0).server.map, "dm2");
    EXPECT_EQ(sweep.Status(1).state, FavouriteState::UnreadableReply);
    EXPECT_EQ(sweep.Status(2).dialect, "QuakeWorld");
    EXPECT_EQ(sweep.Status(2).server.map, "e2m1");
}

TEST_F(ServerSweepTest, ServersAddedLaterAreAskedInTheirOwnDialectsOnly) {
    const std::string ff = "\xFF\xFF\xFF\xFF";
    // Port 1 answers every dialect; port 2 too, but is asked in getinfo only.
    const auto everyDialect = [ff](const std::string& request) {
        if (request.rfind(ff + "getinfo ", 0) == 0) {
            return std::vector<FarmReply>{
                {10, ff +
                         "infoResponse\n\\sv_maxclients\\12\\clients\\5\\mapname\\dm6"
                         "\\hostname\\dp\\challenge\\" +
                         request.substr(ff.size() + 8)}};
        }
        if (request == ff + "status\n") {
            return std::vector<FarmReply>{{10, ff + "n\\maxclients\\4\\map\\e1m1\n"}};
        }
        return std::vector<FarmReply>();
    };
    farm.servers[At(1)] = everyDialect;
    farm.servers[At(2)] = everyDialect;
    farm.servers[At(3)] = everyDialect;
    ServerSweep sweep(farm, farm, {}, "c7");
    EXPECT_TRUE(sweep.Done());
    sweep.Add({{"127.0.0.1", 1, kQuakeWorldSummary}});
    sweep.Step(now);
    now += 300;
    sweep.Add({{"127.0.0.1", 2, kGetInfoSummary}, {"127.0.0.1", 3, kQuakeWorldSummary}});
    EXPECT_FALSE(sweep.Done());
    Run(sweep);
    ASSERT_EQ(sweep.Count(), 3u);
    EXPECT_EQ(farm.SendTimes(At(2)), (std::vector<std::uint64_t>{1300}));
    for (const auto& [at, to, packet] : farm.sent) {
        EXPECT_EQ(packet, to == At(2) ? ff + "getinfo c7" : ff + "status\n");
    }
    EXPECT_EQ(sweep.Status(0).dialect, "QuakeWorld");
    EXPECT_EQ(sweep.Status(1).dialect, "DarkPlaces");
    EXPECT_EQ(sweep.Status(1).server.players, 5);
    EXPECT_EQ(sweep.Status(1).server.maxPlayers, 12);
    EXPECT_EQ(sweep.Status(1).server.hostName, "dp");
    EXPECT_EQ(sweep.Answered(), 3u);
}

}  // namespace
}  // namespace tarnel
