#include "core/servers/query_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "query_packets.h"

namespace tarnel {
namespace {

using Kind = QueryReply::Kind;

TEST(QueryRequests, AreControlPacketsOfTheirOwnLength) {
    EXPECT_EQ(ServerInfoRequest(), std::string("\x80\x00\x00\x0C\x02QUAKE\x00\x03", 12));
    EXPECT_EQ(PlayerInfoRequest(7), std::string("\x80\x00\x00\x06\x03\x07", 6));
    EXPECT_EQ(RuleInfoRequest(""), std::string("\x80\x00\x00\x06\x04\x00", 6));
    EXPECT_EQ(RuleInfoRequest("sv_gravity"), std::string("\x80\x00\x00\x10\x04sv_gravity\x00", 16));
}

TEST(ParseQueryReply, ReadsEachReply) {
    QueryReply server = ParseQueryReply(ServerReply("My <b>host</b>", "e1m1", 3, 16));
    ASSERT_EQ(server.kind, Kind::Server);
    EXPECT_EQ(server.server.address, "127.0.0.1:26000");
    EXPECT_EQ(server.server.hostName, "My <b>host</b>");
    EXPECT_EQ(server.server.map, "e1m1");
    EXPECT_EQ(server.server.players, 3);
    EXPECT_EQ(server.server.maxPlayers, 16);
    EXPECT_EQ(server.server.protocol, 3);

    QueryReply player = ParseQueryReply(PlayerReply(200, "\xC1xe", 0x4D, -2, 3725));
    ASSERT_EQ(player.kind, Kind::Player);
    EXPECT_EQ(player.player.number, 200);
    EXPECT_EQ(player.player.name, "\xC1xe");
    EXPECT_EQ(player.player.shirt, 4);
    EXPECT_EQ(player.player.pants, 13);
    EXPECT_EQ(player.player.frags, -2);
    EXPECT_EQ(player.player.seconds, 3725);
    EXPECT_EQ(player.player.address, "127.0.0.1:1234");

    // The colours as a byte, as another engine sends them.
    QueryReply narrow = ParseQueryReply(PlayerReply(3, "n", 0x4D, 9, 10, true));
    ASSERT_EQ(narrow.kind, Kind::Player);
    EXPECT_EQ(narrow.player.number, 3);
    EXPECT_EQ(narrow.player.shirt, 4);
    EXPECT_EQ(narrow.player.pants, 13);
    EXPECT_EQ(narrow.player.frags, 9);
    EXPECT_EQ(narrow.player.seconds, 10);
    EXPECT_EQ(narrow.player.address, "127.0.0.1:1234");

    QueryReply rule = ParseQueryReply(RuleReply("deathmatch", "1"));
    ASSERT_EQ(rule.kind, Kind::Rule);
    EXPECT_EQ(rule.rule.name, "deathmatch");
    EXPECT_EQ(rule.rule.value, "1");
}

struct ReplyCase {
    const char* label;
    std::string packet;
    Kind kind;
};

TEST(ParseQueryReply, TellsMalformedRepliesFromGoodOnes) {
    const std::string server = ServerReply("host", "map", 1, 8);
    const std::string player = PlayerReply(0, "p", 0, 0, 0);
    const std::string serverBody = server.substr(5);
    const std::vector<ReplyCase> cases = {
        {"empty", "", Kind::Malformed},
        {"header only", server.substr(0, 4), Kind::Malformed},
        {"rules end: no name", RulesEndReply(), Kind::RulesEnd},
        {"rules end: empty name", Control(0x85, Z("")), Kind::RulesEnd},
        {"rules end: empty name and value", Control(0x85, Z("") + Z("")), Kind::RulesEnd},
        {"header longer than the packet", Control(0x83, serverBody, int(server.size()) + 1),
         Kind::Malformed},
        {"header shorter than the packet", Control(0x83, serverBody, int(server.size()) - 1),
         Kind::Malformed},
        {"header lies by 64 K", Control(0x83, serverBody, int(server.size()) + 0x10000),
         Kind::Malformed},
        {"no control flag", std::string(1, '\0') + server.substr(1), Kind::Malformed},
        {"a request, not a reply", ServerInfoRequest(), Kind::Malformed},
        {"unknown opcode", Control(0x86, serverBody), Kind::Malformed},
        {"server: map unterminated", Control(0x83, Z("a") + Z("h") + "map"), Kind::Malformed},
        {"server: counts missing", Control(0x83, Z("a") + Z("h") + Z("m") + "\x01"),
         Kind::Malformed},
        {"server: a byte after the last field", Control(0x83, serverBody + "x"), Kind::Malformed},
        {"player: cut in the frags", player.substr(0, 10), Kind::Malformed},
        {"player: cut in the frags, header true", Control(0x84, player.substr(5, 6)),
         Kind::Malformed},
        {"player: address unterminated", Control(0x84, player.substr(5, player.size() - 6)),
         Kind::Malformed},
        {"player: a byte after the address", Control(0x84, player.substr(5) + "x"),
         Kind::Malformed},
        {"rule: value missing", Control(0x85, Z("name")), Kind::Malformed},
        {"rule: value unterminated", Control(0x85, Z("name") + "1"), Kind::Malformed},
        {"rule: after the value", Control(0x85, Z("name") + Z("1") + "x"), Kind::Malformed},
        {"rule: empty name with a byte after", Control(0x85, Z("") + "x"), Kind::Malformed},
        {"good server", server, Kind::Server},
        {"good player", player, Kind::Player},
        {"high bytes in texts", ServerReply("\xFF\x80", "\x90\x91", 0, 0), Kind::Server},
    };
    for (const ReplyCase& c : cases) {
        EXPECT_EQ(ParseQueryReply(c.packet).kind, c.kind) << c.label;
    }
}

// Every cut of a good reply short of its end is malformed, with the header true or not (a cut to
// the bare opcode aside: for the rules that is the end of the list). A player reply cut short may
// still read in the colours' other width, but never as the player that was sent.
TEST(ParseQueryReply, EveryCutReplyIsMalformed) {
    for (const std::string& good :
         {ServerReply("host", "e1m1", 2, 8), PlayerReply(1, "name", 0x12, 5, 60),
          PlayerReply(1, "name", 0x12, 5, 60, true), RuleReply("timelimit", "20")}) {
        const QueryReply whole = ParseQueryReply(good);
        for (std::size_t size = 0; size < good.size(); ++size) {
            EXPECT_EQ(ParseQueryReply(good.substr(0, size)).kind, Kind::Malformed) << size;
            if (size <= 5) {
                continue;
            }
            const QueryReply cut = ParseQueryReply(Control(good[4], good.substr(5, size - 5)));
            if (whole.kind == Kind::Player && cut.kind == Kind::Player) {
                EXPECT_NE(std::tie(cut.player.frags, cut.player.seconds, cut.player.address),
                          std::tie(whole.player.frags, whole.player.seconds, whole.player.address))
                    << size;
            } else {
                EXPECT_EQ(cut.kind, Kind::Malformed) << size;
            }
        }
    }
}

}  // namespace
}  // namespace tarnel
