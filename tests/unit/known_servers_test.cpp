// Tests of the known servers' file text: what goes in comes back byte for byte, what is not ours
// is skipped, the merge keeps every server and the later answer, and the bounds drop the oldest.
#include "core/seen/known_servers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

KnownServer Answer(const std::string& server, std::int64_t at, const std::string& map = "dm4") {
    KnownServer known;
    known.server = server;
    known.answeredAt = at;
    known.name = "Server " + server;
    known.map = map;
    known.mod = "ktx";
    known.mode = "duel";
    known.players = 2;
    known.maxPlayers = 16;
    known.playerNames = {"a", "b"};
    return known;
}

KnownServer Launch(const std::string& server, std::int64_t at) {
    KnownServer known;
    known.server = server;
    known.launchedAt = at;
    return known;
}

void ExpectSame(const KnownServer& a, const KnownServer& b) {
    EXPECT_EQ(a.server, b.server);
    EXPECT_EQ(a.answeredAt, b.answeredAt);
    EXPECT_EQ(a.launchedAt, b.launchedAt);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.map, b.map);
    EXPECT_EQ(a.mod, b.mod);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.players, b.players);
    EXPECT_EQ(a.maxPlayers, b.maxPlayers);
    EXPECT_EQ(a.playerNames, b.playerNames);
}

// Every byte a server may send, those that end fields and lines among them, comes back whole.
TEST(KnownServers, EveryByteOfEveryTextComesBack) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        bytes += char(byte);
    }
    KnownServer known = Answer("1.2.3.4:26000", 1700000000);
    known.name = bytes.substr(0, 128);
    known.map = bytes.substr(128);
    known.mod = "a\tb\r\nc\\x41";
    known.mode = "";
    known.playerNames = {"", "\t", "]\n[Friends]", "\\", std::string("\0x", 2)};
    const std::vector<KnownServer> read = ReadKnownServers(KnownServersText({known}));
    ASSERT_EQ(read.size(), 1u);
    ExpectSame(read[0], known);
}

TEST(KnownServers, LinesThatAreNotOursAreSkippedAndTheRestKept) {
    const std::string good = KnownServersText({Answer("1.1.1.1:1", 5), Answer("2.2.2.2:2", 4)});
    const std::size_t second = good.find("2.2.2.2:2");
    const std::vector<std::string> bad = {
        "",
        "1.1.1.1:1\t5\t0\t2\t16\tname\tmap\tmod",  // a field short
        "\t5\t0\t2\t16\tn\tm\tmod\tmode",          // no server
        "x:1\t-5\t0\t2\t16\tn\tm\tmod\tmode",
        "x:1\t5\t0\t2x\t16\tn\tm\tmod\tmode",
        "x:1\t5\t0\t2\t16\tn\\x4\tm\tmod\tmode",  // an escape cut short
        "x:1\t5\t0\t2\t16\tn\\y41\tm\tmod\tmode",
        "x:1\t5\t0\t2\t16\tn\tm\tmod\tmode\tp\\",
    };
    for (const std::string& line : bad) {
        const std::string text = good.substr(0, second) + line + "\r\n" + good.substr(second);
        const std::vector<KnownServer> read = ReadKnownServers(text);
        ASSERT_EQ(read.size(), 2u) << line;
        EXPECT_EQ(read[0].server, "1.1.1.1:1");
        EXPECT_EQ(read[1].server, "2.2.2.2:2");
    }
    // A file cut short in its last line keeps every whole line before it.
    const std::string cut = good.substr(0, good.size() - 12);
    EXPECT_EQ(ReadKnownServers(cut).size(), 1u);
    EXPECT_TRUE(ReadKnownServers("").empty());
}

TEST(KnownServers, TheMergeKeepsEveryServerAndTheLaterAnswerAndLaunch) {
    struct MergeCase {
        const char* what;
        std::vector<KnownServer> kept;
        std::vector<KnownServer> fresh;
        std::string map;  // of "s:1" after the merge
        std::int64_t answeredAt;
        std::int64_t launchedAt;
    };
    KnownServer launchedOld = Launch("s:1", 50);
    KnownServer answeredWithLaunch = Answer("s:1", 10, "old");
    answeredWithLaunch.launchedAt = 90;
    const std::vector<MergeCase> cases = {
        {"a later answer wins",
         {Answer("s:1", 10, "old")},
         {Answer("s:1", 20, "new")},
         "new",
         20,
         0},
        {"an earlier answer loses",
         {Answer("s:1", 20, "new")},
         {Answer("s:1", 10, "old")},
         "new",
         20,
         0},
        {"a tie goes to the run writing",
         {Answer("s:1", 20, "old")},
         {Answer("s:1", 20, "new")},
         "new",
         20,
         0},
        {"a launch keeps the answer",
         {Answer("s:1", 20, "old")},
         {Launch("s:1", 30)},
         "old",
         20,
         30},
        {"an answer keeps the launch", {launchedOld}, {Answer("s:1", 20, "new")}, "new", 20, 50},
        {"the later launch wins", {answeredWithLaunch}, {Launch("s:1", 60)}, "old", 10, 90},
        {"new servers are added", {}, {Answer("s:1", 20, "new")}, "new", 20, 0},
    };
    for (const MergeCase& c : cases) {
        std::vector<KnownServer> kept = c.kept;
        kept.push_back(Answer("other:1", 1));
        MergeKnownServers(kept, c.fresh);
        ASSERT_EQ(kept.size(), 2u) << c.what;
        const KnownServer& s = kept[0].server == "s:1" ? kept[0] : kept[1];
        EXPECT_EQ(s.map, c.map) << c.what;
        EXPECT_EQ(s.answeredAt, c.answeredAt) << c.what;
        EXPECT_EQ(s.launchedAt, c.launchedAt) << c.what;
    }
}

TEST(KnownServers, TheBoundsLeaveOutTheServersHeardOfLongestAgo) {
    std::vector<KnownServer> many;
    for (std::size_t i = 0; i < kMaxKnownServers + 10; ++i) {
        // Launches and answers both count as hearing of a server.
        many.push_back(i % 2 ? Launch("s" + std::to_string(i), std::int64_t(i + 1))
                             : Answer("s" + std::to_string(i), std::int64_t(i + 1)));
    }
    const std::vector<KnownServer> kept = ReadKnownServers(KnownServersText(many));
    ASSERT_EQ(kept.size(), kMaxKnownServers);
    EXPECT_EQ(kept.front().server, "s" + std::to_string(kMaxKnownServers + 9));
    EXPECT_EQ(kept.back().server, "s10");

    // Big servers: the text stays within its bytes, the latest first.
    std::vector<KnownServer> big;
    for (int i = 0; i < 200; ++i) {
        KnownServer known = Answer("b" + std::to_string(i), 1000 + i);
        known.playerNames.assign(kMaxKnownPlayers + 5, std::string(kMaxKnownText + 50, 'n'));
        big.push_back(known);
    }
    const std::string text = KnownServersText(big);
    EXPECT_LE(text.size(), kMaxKnownBytes);
    const std::vector<KnownServer> read = ReadKnownServers(text);
    ASSERT_FALSE(read.empty());
    EXPECT_LT(read.size(), big.size());
    EXPECT_EQ(read.front().server, "b199");
    EXPECT_EQ(read.front().playerNames.size(), kMaxKnownPlayers);
    EXPECT_EQ(read.front().playerNames[0].size(), kMaxKnownText);
}

TEST(KnownServers, AgesReadAsAPlayerSaysThem) {
    const std::int64_t now = 1700000000;
    EXPECT_EQ(AgeText(now, now + 30), "just now");
    EXPECT_EQ(AgeText(now, now - 59), "just now");
    EXPECT_EQ(AgeText(now, now - 60), "1 min ago");
    EXPECT_EQ(AgeText(now, now - 12 * 60 - 5), "12 min ago");
    EXPECT_EQ(AgeText(now, now - 3600), "1 h ago");
    EXPECT_EQ(AgeText(now, now - 47 * 3600), "47 h ago");
    EXPECT_EQ(AgeText(now, now - 3 * 86400), "3 days ago");
}

}  // namespace
}  // namespace tarnel
