// The check of a server together with every favourite of the server directory: one port for all,
// the checked server asked once, the progress under its line, every file a row of the page.
#include "app/check_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/favourites_table.h"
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

}  // namespace
}  // namespace tarnel
