// The check of a server together with every favourite of the server directory: one port for all,
// the checked server asked once, the progress under its line, every file a row of the page.
#include "app/servers/check_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/pages/favourites_table.h"
#include "core/servers/ipv4_address.h"
#include "core/startup/server_link.h"
#include "fake_query_network.h"
#include "fake_query_port.h"
#include "fakes.h"
#include "latin1.h"
#include "query_packets.h"

namespace tarnel {
namespace {

const std::string kServerDir = "C:\\servers\\";
const std::string kPage = kServerDir + "status.html";
constexpr std::uint32_t kLoopback = 0x7F000001;

std::string File(const std::string& name, const std::string& ip, const std::string& port) {
    return name + "\r\n" + ip + "\r\n" + port + "\r\n";
}

class NoBrowser : public Browser {
public:
    void Navigate(const std::string&) override {}
};

class FavouritesCheckTest : public ::testing::Test {
protected:
    FavouritesCheckTest() {
        // The checked server answers its summary and has no rules.
        farm.servers[{kLoopback, 26000}] = [](const std::string& request) {
            const auto opcode = static_cast<unsigned char>(request.at(4));
            return std::vector<FarmReply>{{15, opcode == 0x02
                                                   ? ServerReply("Checked host", "start", 0, 8)
                                                   : RulesEndReply()}};
        };
        files.files[kServerDir + "checked.tn"] = File("Checked", "127.0.0.1", "26000");
    }

    unsigned Check() {
        return CheckServer({"Checked", "127.0.0.1", "26000"}, {kServerDir, "C:\\tarnel\\"},
                           {network, files, browser, status, clock, &farm, &kLatin1CodePage}, 5000);
    }

    std::vector<std::string> Progress() const {
        std::vector<std::string> lines;
        for (const std::string& line : log) {
            if (line.rfind("progress: ", 0) == 0) {
                lines.push_back(line.substr(10));
            }
        }
        return lines;
    }

    FakeQueryNetwork network;
    FakeServerFarm farm{network.now};
    FakeFiles files;
    NoBrowser browser;
    std::vector<std::string> log;
    FakeStatusDisplay status{log};
    FakeClock clock;
};

TEST_F(FavouritesCheckTest, EveryServerFileIsARowAndTheCheckedServerIsAskedOnce) {
    farm.servers[{kLoopback, 27001}] = [](const std::string&) {
        return std::vector<FarmReply>{{40, ServerReply("Busy <host>", "dm6", 5, 16)}};
    };
    files.files[kServerDir + "busy.tn"] = File("Busy & co", "127.0.0.1", "27001");
    files.files[kServerDir + "silent.tn"] = File("Silent", "127.0.0.1", "27002");
    files.files[kServerDir + "bad.tn"] = File("Bad", "127.0.0.1", "port");
    files.files[kServerDir + "held.tn"] = File("Held", "127.0.0.1", "27003");
    files.failures[kServerDir + "held.tn"] = {0, 32};
    const unsigned left = Check();

    // The silent server's tries end 2.1 s after the start; the rest of the 5 s is left.
    EXPECT_EQ(left, 2900u);
    std::size_t summaries = 0;
    for (const auto& [at, to, packet] : farm.sent) {
        summaries += to.port == 26000 && static_cast<unsigned char>(packet.at(4)) == 0x02;
    }
    EXPECT_EQ(summaries, 1u);
    EXPECT_TRUE(network.sent.empty()) << "all of it goes through the one port";
    EXPECT_EQ(farm.opened, 1);

    const std::vector<std::string> progress = Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "Favourites: 2 of 5 answered");
    EXPECT_NE(std::find(log.begin(), log.end(), "status: start, 0/8 players, 15 ms (NetQuake)"),
              log.end());

    const std::string& page = files.files[kPage];
    EXPECT_NE(page.find("2 of 5 servers answered, 5 players"), std::string::npos);
    // Players first, then the other answers, by ping; then the rest in the directory's order.
    const std::vector<std::string> order = {"Busy &amp; co</strong>", "Checked</strong>",
                                            "Bad</strong>", "held.tn</strong>", "Silent</strong>"};
    std::size_t at = 0;
    for (const std::string& name : order) {
        const std::size_t found = page.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " after " << at << " in " << page;
        at = found;
    }
    for (const char* part : {"Busy &lt;host&gt;", "<td>dm6</td>", "<td>5 / 16</td>", "bad port",
                             "unreadable file", "no answer"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
}

TEST_F(FavouritesCheckTest, AtMostTheBoundIsAskedAndThePageSaysHowManyWereLeftOut) {
    for (int i = 0; i < int(kMaxFavouritesAsked) + 2; ++i) {
        files.files[kServerDir + "s" + std::to_string(100000 + i) + ".tn"] =
            File("S", "127.0.0.1", std::to_string(30000 + i));
    }
    Check();
    std::set<std::uint16_t> asked;
    for (const auto& [at, to, packet] : farm.sent) {
        asked.insert(to.port);
    }
    // The checked server's file, found first, and the next 4,095.
    EXPECT_EQ(asked.size(), kMaxFavouritesAsked);
    EXPECT_NE(files.files[kPage].find("3 more server files were not asked"), std::string::npos);
}

TEST_F(FavouritesCheckTest, TheFavouritesEndAtTheDeadlineWhateverIsPending) {
    farm.names["slow.example"] = {network.now + 60000, kLoopback};
    files.files[kServerDir + "slow.tn"] = File("Slow", "slow.example", "26001");
    EXPECT_EQ(Check(), 0u);
    EXPECT_EQ(network.now, 5000u);
    EXPECT_NE(files.files[kPage].find("name not resolved in time"), std::string::npos);
}

TEST_F(FavouritesCheckTest, FilesOfOneServerCountOnceAndPointToTheRowWithItsAnswer) {
    farm.servers[{kLoopback, 27001}] = [](const std::string& request) {
        return static_cast<unsigned char>(request.at(4)) == 0x02
                   ? std::vector<FarmReply>{{40, ServerReply("Busy", "dm6", 5, 16)}}
                   : std::vector<FarmReply>();
    };
    farm.names["busy.example"] = {0, kLoopback};
    farm.names["also.example"] = {300, kLoopback};
    // One server in four spellings, besides the checked one.
    files.files[kServerDir + "a.tn"] = File("Busy A", "127.0.0.1", "27001");
    files.files[kServerDir + "b.tn"] = File("Busy B", "127.000.000.001", "27001");
    files.files[kServerDir + "c.tn"] = File("Busy C", "busy.example", "27001");
    files.files[kServerDir + "d.tn"] = File("Busy D", "also.example", "27001");
    Check();
    std::size_t asked = 0;
    for (const auto& [at, to, packet] : farm.sent) {
        asked += to.port == 27001 && static_cast<unsigned char>(packet.at(4)) == 0x02;
    }
    EXPECT_EQ(asked, 1u);
    const std::string& page = files.files[kPage];
    EXPECT_NE(page.find("2 of 2 servers answered, 5 players"), std::string::npos) << page;
    // The first row of the server holds its answer; the others point to it.
    const std::size_t holder = page.find(
        "<a name=\"row1\"></a><a class=\"join\" "
        "href=\"file://C:\\servers\\a.tn\"><strong>Busy A</strong>");
    ASSERT_NE(holder, std::string::npos) << page;
    EXPECT_NE(page.find("<td>dm6</td>", holder), std::string::npos);
    for (const char* other : {"Busy B", "Busy C", "Busy D"}) {
        const std::size_t row = page.find(std::string("<strong>") + other);
        ASSERT_NE(row, std::string::npos) << other;
        const std::string line = page.substr(row, page.find("</tr>", row) - row);
        EXPECT_NE(line.find("the same server as <a href=\"#row1\">Busy A</a>"), std::string::npos)
            << line;
        EXPECT_EQ(line.find("dm6"), std::string::npos) << line;
    }
}

// Leading zeros are read past, the same on every path: the check, the favourites, the links and
// the page's count of servers; never as octal.
TEST(FileIp, LeadingZerosReadTheSameOnEveryPath) {
    const struct {
        const char* ip;
        std::uint32_t address;
        const char* link;
    } cases[] = {
        {"127.000.000.010", 0x7F00000A, "tarnel://check/127.0.0.10:26000/X"},
        {"127.0.0.010", 0x7F00000A, "tarnel://check/127.0.0.10:26000/X"},
        {"127.0.0.08", 0x7F000008, "tarnel://check/127.0.0.8:26000/X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        EXPECT_EQ(ParseIpv4(c.ip), c.address);
        EXPECT_EQ(
            ServerCheckLink(c.ip, "26000", "X", [](std::string_view t) { return std::string(t); }),
            c.link);
        FakeQueryNetwork network;
        FakeServerFarm farm{network.now};
        FakeFiles files;
        NoBrowser browser;
        std::vector<std::string> log;
        FakeStatusDisplay status{log};
        FakeClock clock;
        farm.servers[{c.address, 26000}] = [](const std::string& request) {
            return static_cast<unsigned char>(request.at(4)) == 0x02
                       ? std::vector<FarmReply>{{15, ServerReply("Zeros", "start", 0, 8)}}
                       : std::vector<FarmReply>{{15, RulesEndReply()}};
        };
        // The checked file and a favourite naming the same server without the zeros.
        files.files[kServerDir + "zeros.tn"] = File("Zeros", c.ip, "26000");
        files.files[kServerDir + "plain.tn"] = File("Plain", Ipv4Text(c.address), "26000");
        CheckServer({"Zeros", c.ip, "26000"}, {kServerDir, "C:\\tarnel\\"},
                    {network, files, browser, status, clock, &farm, &kLatin1CodePage}, 5000);
        EXPECT_NE(std::find(log.begin(), log.end(), "status: start, 0/8 players, 15 ms (NetQuake)"),
                  log.end());
        for (const auto& [at, to, packet] : farm.sent) {
            EXPECT_EQ(to.address, c.address);
        }
        EXPECT_NE(files.files[kPage].find("1 of 1 server answered"), std::string::npos);
        // The checked file holds the answer, whichever of the two is listed first.
        const std::string& page = files.files[kPage];
        const std::size_t plain = page.find("<strong>Plain</strong>");
        ASSERT_NE(plain, std::string::npos);
        EXPECT_NE(page.substr(plain, page.find("</tr>", plain) - plain).find("the same server as"),
                  std::string::npos);
    }
}

// A host name of the checked server is looked up while the favourites are asked from the start;
// the time for it runs until a second before the end.
TEST(CheckedServerName, IsLookedUpWhileTheFavouritesAreAsked) {
    const struct {
        std::uint64_t foundAt;
        bool answered;
    } cases[] = {{0, true}, {2000, true}, {4000, true}, {4500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.foundAt);
        FakeQueryNetwork network;
        FakeServerFarm farm{network.now};
        FakeFiles files;
        NoBrowser browser;
        std::vector<std::string> log;
        FakeStatusDisplay status{log};
        FakeClock clock;
        farm.names["checked.example"] = {c.foundAt, kLoopback};
        farm.servers[{kLoopback, 26000}] = [](const std::string& request) {
            return static_cast<unsigned char>(request.at(4)) == 0x02
                       ? std::vector<FarmReply>{{15, ServerReply("Checked", "start", 0, 8)}}
                       : std::vector<FarmReply>{{15, RulesEndReply()}};
        };
        farm.servers[{kLoopback, 27001}] = [](const std::string&) {
            return std::vector<FarmReply>{{40, ServerReply("Busy", "dm6", 5, 16)}};
        };
        files.files[kServerDir + "checked.tn"] = File("Checked", "checked.example", "26000");
        files.files[kServerDir + "busy.tn"] = File("Busy", "127.0.0.1", "27001");
        CheckServer({"Checked", "checked.example", "26000"}, {kServerDir, "C:\\tarnel\\"},
                    {network, files, browser, status, clock, &farm, &kLatin1CodePage}, 5000);
        const std::vector<std::uint64_t> busy = farm.SendTimes({kLoopback, 27001});
        ASSERT_FALSE(busy.empty());
        EXPECT_LE(busy.front(), 100u);
        const std::vector<std::uint64_t> checked = farm.SendTimes({kLoopback, 26000});
        if (c.foundAt == 0) {
            // Found at once, the checked server's first try goes out before anything else.
            EXPECT_EQ(std::get<1>(farm.sent.front()).port, 26000);
        }
        const bool shown = std::find(log.begin(), log.end(),
                                     "status: start, 0/8 players, 15 ms (NetQuake)") != log.end();
        EXPECT_EQ(shown, c.answered);
        // Its file waits for the check's own lookup; when that ran out of time, the favourites'
        // goes on and asks it.
        if (!checked.empty()) {
            EXPECT_GE(checked.front(), c.foundAt);
        }
        if (c.answered) {
            ASSERT_FALSE(checked.empty());
            EXPECT_LE(checked.front(), c.foundAt + 20);
            // Its own file is not asked beside it.
            std::size_t summaries = 0;
            for (const auto& [at, to, packet] : farm.sent) {
                summaries += to.port == 26000 && static_cast<unsigned char>(packet.at(4)) == 0x02;
            }
            EXPECT_EQ(summaries, 1u);
        }
        EXPECT_NE(files.files[kPage].find("<td>dm6</td>"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarnel
