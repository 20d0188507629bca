// The NetQuake connection-control queries over UDP: the requests Tarnel sends to a server and the
// reading of its replies, every length checked against the header and the packet. The summary and
// detail structs serve every dialect (see query_dialect.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnel {

struct ServerInfo {
    std::string address;  // as the server reports it; often useless ("0.0.0.0", "hidden")
    std::string hostName;
    std::string map;
    int players = 0;
    int maxPlayers = 0;
    int protocol = 0;
};

// As the server tells it: bots and spectators only where an engine marks them.
enum class PlayerKind { Human, Bot, Spectator };

struct PlayerInfo {
    int number = 0;
    std::string name;
    int shirt = 0;  // colour numbers 0..15, sent as a byte or a 32-bit number (shirt * 16 + pants)
    int pants = 0;
    std::int32_t frags = 0;
    std::int32_t seconds = 0;  // connected for
    std::string address;
    int ping = -1;          // in ms, where the dialect reports it
    std::string team = {};  // where the server names one
    PlayerKind kind = PlayerKind::Human;
};

// A rule reply with no name ends the list.
struct RuleInfo {
    std::string name;
    std::string value;
};

// Texts are the game's raw 8-bit bytes; see game_text.h for showing them.
struct QueryReply {
    enum class Kind { Malformed, Server, Player, Rule, RulesEnd };
    Kind kind = Kind::Malformed;
    ServerInfo server;
    PlayerInfo player;
    RuleInfo rule;
};

std::string ServerInfoRequest();
std::string PlayerInfoRequest(int number);
std::string RuleInfoRequest(std::string_view previousName);

// A packet whose header is not a control header of its own length, whose opcode is none of the
// three replies, whose string runs past its end, or that holds bytes after the last field, is
// Malformed.
QueryReply ParseQueryReply(std::string_view packet);

}  // namespace tarnel
