#include "app/servers/server_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/servers/summary_dialects.h"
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
    // Runs the sweep as a check's wait does, until it is done or `until`: everything that came
    // in is taken before the next step. The caller's own work makes each Take `lateMs` late.
    void Run(ServerSweep& sweep, std::uint64_t until = 5000, unsigned lateMs = 0) {
        RunOn(farm, now, sweep, until, lateMs);
    }
    static void RunOn(FakeServerFarm& farm, std::uint64_t& now, ServerSweep& sweep,
                      std::uint64_t until, unsigned lateMs = 0) {
        for (int rounds = 0; rounds < 1000000; ++rounds) {
            const std::uint64_t next = sweep.Step(now);
            if (sweep.Done() || now >= until) {
                return;
            }
            const std::uint64_t wake = std::min(next, until);
            PortDatagram got = farm.Receive(wake > now ? unsigned(wake - now) : 0);
            for (; got.status != NetStatus::TimedOut; got = farm.Receive(0)) {
                sweep.Take(got, now + lateMs);
            }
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

TEST_F(ServerSweepTest, ThreeTriesAndNothingAfterAnAnswer) {
    // Port 2 answers only its second try, 700 ms after the first was sent.
    int asked = 0;
    farm.servers[At(2)] = [&asked](const std::string& request) {
        const bool netQuake = static_cast<unsigned char>(request.at(4)) == 0x02;
        return netQuake && ++asked == 2 ? std::vector<FarmReply>{{200, ServerReply("h", "m", 1, 4)}}
                                        : std::vector<FarmReply>();
    };
    ServerSweep sweep(farm, farm, {{"127.0.0.1", 1}, {"127.0.0.1", 2}}, "1");
    Run(sweep);
    EXPECT_EQ(farm.SendTimes(At(1)), (std::vector<std::uint64_t>{1000, 1500, 2100}));
    EXPECT_EQ(farm.SendTimes(At(2)), (std::vector<std::uint64_t>{1000, 1500}));
    // "getstatus" goes again only after darkplaces' second has passed.
    std::vector<std::uint64_t> getstatus;
    for (const auto& [at, to, packet] : farm.sent) {
        if (to == At(1) && packet.find("getstatus") != std::string::npos) {
            getstatus.push_back(at);
        }
    }
    EXPECT_EQ(getstatus, (std::vector<std::uint64_t>{1000, 2100}));
    // The silent server's last wait ends 2.1 s after its first try; then the sweep is done, and
    // no socket is left in the wait.
    EXPECT_EQ(now, 3100u);
    EXPECT_TRUE(farm.open.empty());
    EXPECT_EQ(sweep.Status(0).state, FavouriteState::NoAnswer);
    // Timed from the latest try; a NetQuake answer cannot say which one it answers.
    EXPECT_EQ(sweep.Status(1).pingMs, 200u);
    EXPECT_TRUE(sweep.Status(1).pingUnsure);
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

// Windows ends a wait only on a timer tick (15.625 ms by default); pace and pings must not care.
TEST_F(ServerSweepTest, OnEitherClockEverySilentServerGetsItsTriesWithinTheBoundAndThePace) {
    for (const unsigned tickUs : {0u, 15625u}) {
        SCOPED_TRACE(tickUs);
        std::uint64_t clock = 1000;
        FakeServerFarm farm(clock);
        farm.tickUs = tickUs;
        std::vector<SweepTarget> targets;
        for (std::uint16_t port = 1; port <= 4096; ++port) {
            targets.push_back({"127.0.0.1", port});
        }
        ServerSweep sweep(farm, farm, targets, "1");
        // A line fast enough that the requests' pace alone holds them back.
        sweep.SetLineRate(1'000'000'000 / 8);
        RunOn(farm, clock, sweep, 1000 + 5000);
        EXPECT_TRUE(sweep.Done());
        std::map<Endpoint, std::vector<std::uint64_t>> tries;
        for (std::uint16_t port = 1; port <= 4096; ++port) {
            tries[At(port)] = farm.SendTimes(At(port));
        }
        for (const auto& [to, times] : tries) {
            ASSERT_EQ(times.size(), kSummaryTries) << to.port;
            EXPECT_LT(times.back(), 1000u + 4500) << to.port;
        }
        EXPECT_LE(farm.mostOpen, ServerSweep::kMaxInFlight);
        EXPECT_TRUE(farm.open.empty());
        // However the waits end, no stretch of time sends more than the bucket holds and earns.
        std::vector<std::uint64_t> times;
        for (const auto& [at, to, packet] : farm.sent) {
            times.push_back(at);
        }
        for (const std::uint64_t window : {1u, 16u, 100u}) {
            const std::uint64_t allowed =
                ServerSweep::kMaxBurst + window * ServerSweep::kPacedSends / ServerSweep::kPaceMs;
            for (std::size_t i = 0, j = 0; i < times.size(); ++i) {
                while (times[j] + window <= times[i]) {
                    ++j;
                }
                ASSERT_LE(i - j + 1, allowed) << "window " << window << " at " << times[i];
            }
        }
    }
}

TEST_F(ServerSweepTest, OnWindowsClockEveryAnswerIsTimedOnArrival) {
    farm.tickUs = 15625;
    std::vector<SweepTarget> targets;
    for (std::uint16_t port = 1; port <= 4096; ++port) {
        targets.push_back({"127.0.0.1", port});
        if (port % 4 == 0) {
            farm.servers[At(port)] = Answering("e1m1", 1, 3 + port % 29);
        }
    }
    ServerSweep sweep(farm, farm, targets, "1");
    // Each datagram is handed in 9 ms after it came, as a busy wait would.
    Run(sweep, 1000 + 5000, 9);
    sweep.Finish();
    EXPECT_EQ(sweep.Answered(), 1024u);
    for (std::uint16_t port = 4; port <= 4096; port += 4) {
        const FavouriteStatus& status = sweep.Status(port - 1);
        ASSERT_EQ(status.state, FavouriteState::Answered) << port;
        EXPECT_EQ(status.pingMs, 3u + port % 29) << port;
        EXPECT_FALSE(status.pingUnsure);
        EXPECT_EQ(farm.SendTimes(At(port)).size(), 1u) << port;
    }
}

TEST_F(ServerSweepTest, OnAHomeLineTheAnswersNeitherQueueNorAreLostAndNoneIsAskedTwice) {
    // 8 Mbit/s down with a 64 KB queue; answers of 600 bytes, 30 ms after the request.
    const std::string map(290, 'm');
    const std::size_t answerBytes = ServerReply("host " + map, map, 1, 8).size();
    ASSERT_GT(answerBytes, 590u);
    // Under Wine waits end to the millisecond; on Windows only on its timer tick, when the line
    // may hold a tick's answers.
    for (const auto& [count, tickUs, mostQueueMs] :
         {std::tuple<std::uint16_t, unsigned, unsigned>{1000, 0, 5},
          {4096, 0, 5},
          {4096, 15625, 20}}) {
        SCOPED_TRACE(testing::Message() << count << " " << tickUs);
        std::uint64_t clock = 1000;
        FakeServerFarm farm(clock);
        farm.tickUs = tickUs;
        farm.lineBytesPerSecond = 8'000'000 / 8;
        farm.lineQueueBytes = 64 * 1024;
        std::vector<SweepTarget> targets;
        for (std::uint16_t port = 1; port <= count; ++port) {
            targets.push_back({"127.0.0.1", port});
            farm.servers[At(port)] = Answering(map, 1, 30);
        }
        ServerSweep sweep(farm, farm, targets, "1");
        RunOn(farm, clock, sweep, 1000 + 60000);
        sweep.Finish();

        EXPECT_EQ(farm.lost, 0);
        EXPECT_EQ(sweep.Answered(), count);
        std::vector<unsigned> pings;
        for (std::uint16_t port = 1; port <= count; ++port) {
            const FavouriteStatus& status = sweep.Status(port - 1);
            ASSERT_EQ(status.state, FavouriteState::Answered) << port;
            pings.push_back(status.pingMs);
            ASSERT_EQ(farm.SendTimes(At(port)).size(), 1u) << port;
        }
        std::sort(pings.begin(), pings.end());
        EXPECT_GE(pings.front(), 30u);
        EXPECT_LE(pings[pings.size() / 2], 30u + mostQueueMs);
        EXPECT_LE(pings.back(), 50u);
        // Within the line's floor, every answer's bytes over its rate, and a second.
        const std::uint64_t floorMs = count * answerBytes * 1000 / farm.lineBytesPerSecond;
        EXPECT_LE(clock - 1000, floorMs + 1000);
    }
}

TEST_F(ServerSweepTest, ALineSetSlowerPacesTheTriesForIt) {
    // 1 Mbit/s: the tries go no faster than their answers come down.
    farm.lineBytesPerSecond = 1'000'000 / 8;
    farm.lineQueueBytes = 16 * 1024;
    const std::string map(270, 'm');
    const std::size_t answerBytes = ServerReply("host " + map, map, 1, 8).size();
    std::vector<SweepTarget> targets;
    for (std::uint16_t port = 1; port <= 100; ++port) {
        targets.push_back({"127.0.0.1", port});
        farm.servers[At(port)] = Answering(map, 1, 30);
    }
    ServerSweep sweep(farm, farm, targets, "1");
    sweep.SetLineRate(farm.lineBytesPerSecond);
    Run(sweep, 1000 + 10000);
    EXPECT_EQ(farm.lost, 0);
    EXPECT_EQ(sweep.Answered(), 100u);
    EXPECT_GE(
        farm.SendTimes(At(100)).front(),
        1000u + 99 * answerBytes * 1000 / farm.lineBytesPerSecond - ServerSweep::kLineQueueMs);
    for (std::uint16_t port = 1; port <= 100; ++port) {
        EXPECT_LE(sweep.Status(port - 1).pingMs, 50u) << port;
    }
}

TEST_F(ServerSweepTest, ServersAddedLaterJoinTheScheduleInTheirOwnDialects) {
    farm.servers[At(1)] = Answering("first", 1);
    farm.servers[At(2)] = Answering("later", 2);
    ServerSweep sweep(farm, farm, {{"127.0.0.1", 1}}, "1");
    Run(sweep);
    EXPECT_TRUE(sweep.Done());
    now = 1300;
    // Found by then: one asked in NetQuake's dialect only, one in QuakeWorld's only.
    sweep.Add({{"127.0.0.1", 2, 1u << 0}, {"127.0.0.1", 3, 1u << 2}});
    EXPECT_FALSE(sweep.Done());
    Run(sweep);
    ASSERT_EQ(sweep.Count(), 3u);
    EXPECT_EQ(sweep.Status(1).server.map, "later");
    EXPECT_EQ(farm.SendTimes(At(2)), (std::vector<std::uint64_t>{1300}));
    const std::string ff = "\xFF\xFF\xFF\xFF";
    for (const auto& [at, to, packet] : farm.sent) {
        if (to == At(2)) {
            EXPECT_EQ(static_cast<unsigned char>(packet.at(0)), 0x80);
        }
        if (to == At(3)) {
            EXPECT_EQ(packet, ff + "status\n");
        }
    }
    EXPECT_EQ(farm.SendTimes(At(3)).size(), kSummaryTries);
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
    // Port 1 answers getstatus with its challenge, port 2 with another one, port 3 in QuakeWorld,
    // port 4 with none at all (as FTE does): the server its socket is bound to answered.
    const auto echoing = [&](const std::string& request) {
        const std::size_t at = request.find("getstatus ");
        return at == std::string::npos
                   ? std::vector<FarmReply>()
                   : std::vector<FarmReply>{{10, getstatus(request.substr(at + 10))}};
    };
    farm.servers[At(1)] = echoing;
    farm.servers[At(4)] = [ff](const std::string& request) {
        return request.find("getstatus") == std::string::npos
                   ? std::vector<FarmReply>()
                   : std::vector<FarmReply>{
                         {12, ff + "statusResponse\n\\sv_maxclients\\4\\mapname\\fte1\n"}};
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
    ServerSweep sweep(farm, farm,
                      {{"127.0.0.1", 1}, {"127.0.0.1", 2}, {"127.0.0.1", 3}, {"127.0.0.1", 4}},
                      "tarnel42");
    Run(sweep);
    // Each try sends a request per dialect, to each server; "getstatus" once a second at most.
    EXPECT_EQ(farm.sent.size(), (1 + 3 + 1 + 1) * SummaryDialectsIn(kAllSummaryDialects) - 1);
    EXPECT_EQ(sweep.Status(0).dialect, "DarkPlaces");
    EXPECT_EQ(sweep.Status(0).server.map, "dm2");
    EXPECT_EQ(sweep.Status(1).state, FavouriteState::UnreadableReply);
    EXPECT_EQ(sweep.Status(2).dialect, "QuakeWorld");
    EXPECT_EQ(sweep.Status(2).server.map, "e2m1");
    EXPECT_EQ(sweep.Status(3).server.map, "fte1");
    EXPECT_EQ(sweep.Status(3).pingMs, 12u);
    EXPECT_FALSE(sweep.Status(3).pingUnsure);
}

TEST_F(ServerSweepTest, ServersAddedLaterAreAskedInTheirOwnDialectsOnly) {
    const std::string ff = "\xFF\xFF\xFF\xFF";
    // Port 1 answers every dialect; port 2 too, but is asked in getstatus only.
    const auto everyDialect = [ff](const std::string& request) {
        if (request.rfind(ff + "getstatus ", 0) == 0) {
            return std::vector<FarmReply>{
                {10, ff +
                         "infoResponse\n\\sv_maxclients\\12\\clients\\5\\mapname\\dm6"
                         "\\hostname\\dp\\challenge\\" +
                         request.substr(ff.size() + 10)}};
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
    sweep.Add({{"127.0.0.1", 2, kGetStatusSummary}, {"127.0.0.1", 3, kQuakeWorldSummary}});
    EXPECT_FALSE(sweep.Done());
    Run(sweep);
    ASSERT_EQ(sweep.Count(), 3u);
    EXPECT_EQ(farm.SendTimes(At(2)), (std::vector<std::uint64_t>{1300}));
    for (const auto& [at, to, packet] : farm.sent) {
        // Its one try carries the try's own challenge.
        EXPECT_EQ(packet, to == At(2) ? ff + "getstatus c7a" : ff + "status\n");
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
