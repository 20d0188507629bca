// The query requests and the reading of replies; see query_protocol.h.
#include "core/servers/query_protocol.h"

#include <optional>

namespace tarnel {

namespace {

constexpr std::uint32_t kControlFlag = 0x80000000u;
constexpr std::uint32_t kFlagMask = 0xFFFF0000u;
constexpr std::uint32_t kLengthMask = 0x0000FFFFu;
constexpr std::size_t kHeaderSize = 4;
constexpr char kGameName[] = "QUAKE";
constexpr int kProtocolVersion = 3;

enum Opcode : unsigned char {
    kServerInfoRequest = 0x02,
    kPlayerInfoRequest = 0x03,
    kRuleInfoRequest = 0x04,
    kServerInfoReply = 0x83,
    kPlayerInfoReply = 0x84,
    kRuleInfoReply = 0x85,
};

std::string Packet(unsigned char opcode, std::string_view body) {
    const std::uint32_t header = kControlFlag | std::uint32_t(kHeaderSize + 1 + body.size());
    std::string packet;
    packet += char(header >> 24);
    packet += char((header >> 16) & 0xFF);
    packet += char((header >> 8) & 0xFF);
    packet += char(header & 0xFF);
    packet += char(opcode);
    packet += body;
    return packet;
}

// Reads fields front to back; every read fails, rather than reading on, at the packet's end.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    std::optional<int> Byte() {
        if (pos_ >= data_.size()) {
            return std::nullopt;
        }
        return int(static_cast<unsigned char>(data_[pos_++]));
    }
    std::optional<std::int32_t> Int32() {
        if (data_.size() - pos_ < 4) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | static_cast<unsigned char>(data_[pos_ + std::size_t(i)]);
        }
        pos_ += 4;
        return std::int32_t(value);
    }
    std::optional<std::string> String() {
        const std::size_t end = data_.find('\0', pos_);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        std::string text(data_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return text;
    }
    bool AtEnd() const { return pos_ == data_.size(); }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

bool ReadServer(Reader& in, ServerInfo& server) {
    auto address = in.String();
    auto hostName = address ? in.String() : std::nullopt;
    auto map = hostName ? in.String() : std::nullopt;
    auto players = map ? in.Byte() : std::nullopt;
    auto maxPlayers = players ? in.Byte() : std::nullopt;
    auto protocol = maxPlayers ? in.Byte() : std::nullopt;
    if (!protocol) {
        return false;
    }
    server = {*address, *hostName, *map, *players, *maxPlayers, *protocol};
    return true;
}

// Engines write the colours as a byte or as a 32-bit number. Both readings may end exactly at the
// packet's end; then the one whose numbers a player can have wins, the 32-bit one first.
constexpr std::int32_t kMaxPlausibleFrags = 1000000;
constexpr std::int32_t kMaxPlausibleSeconds = 100000000;  // over three years connected

bool Plausible(const PlayerInfo& player, std::int32_t colours) {
    return colours >= 0 && colours <= 0xFF && player.frags > -kMaxPlausibleFrags &&
           player.frags < kMaxPlausibleFrags && player.seconds >= 0 &&
           player.seconds < kMaxPlausibleSeconds;
}

bool ReadPlayer(Reader in, bool wideColours, PlayerInfo& player, bool& plausible) {
    auto number = in.Byte();
    auto name = number ? in.String() : std::nullopt;
    std::optional<std::int32_t> colours;
    if (name) {
        colours = wideColours ? in.Int32() : in.Byte();
    }
    auto frags = colours ? in.Int32() : std::nullopt;
    auto seconds = frags ? in.Int32() : std::nullopt;
    auto address = seconds ? in.String() : std::nullopt;
    if (!address || !in.AtEnd()) {
        return false;
    }
    player = {*number, *name, (*colours >> 4) & 0x0F, *colours & 0x0F, *frags, *seconds, *address};
    plausible = Plausible(player, *colours);
    return true;
}

bool ReadAnyPlayer(const Reader& in, PlayerInfo& player) {
    PlayerInfo wide;
    PlayerInfo narrow;
    bool widePlausible = false;
    bool narrowPlausible = false;
    const bool wideRead = ReadPlayer(in, true, wide, widePlausible);
    const bool narrowRead = ReadPlayer(in, false, narrow, narrowPlausible);
    if (wideRead && (widePlausible || !narrowRead || !narrowPlausible)) {
        player = wide;
        return true;
    }
    if (narrowRead) {
        player = narrow;
        return true;
    }
    return false;
}

}  // namespace

std::string ServerInfoRequest() {
    std::string body = kGameName;
    body += '\0';
    body += char(kProtocolVersion);
    return Packet(kServerInfoRequest, body);
}

std::string PlayerInfoRequest(int number) {
    return Packet(kPlayerInfoRequest, std::string(1, char(number & 0xFF)));
}

std::string RuleInfoRequest(std::string_view previousName) {
    std::string body(previousName);
    body += '\0';
    return Packet(kRuleInfoRequest, body);
}

QueryReply ParseQueryReply(std::string_view packet) {
    QueryReply reply;
    if (packet.size() < kHeaderSize + 1) {
        return reply;
    }
    std::uint32_t header = 0;
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        header = (header << 8) | static_cast<unsigned char>(packet[i]);
    }
    if ((header & kFlagMask) != kControlFlag || (header & kLengthMask) != packet.size()) {
        return reply;
    }
    const auto opcode = static_cast<unsigned char>(packet[kHeaderSize]);
    Reader in(packet.substr(kHeaderSize + 1));
    bool read = false;
    QueryReply::Kind kind = QueryReply::Kind::Malformed;
    switch (opcode) {
        case kServerInfoReply:
            read = ReadServer(in, reply.server);
            kind = QueryReply::Kind::Server;
            break;
        case kPlayerInfoReply:
            if (ReadAnyPlayer(in, reply.player)) {
                reply.kind = QueryReply::Kind::Player;
            }
            return reply;
        case kRuleInfoReply:
            if (in.AtEnd()) {
                reply.kind = QueryReply::Kind::RulesEnd;
                return reply;
            }
            if (auto name = in.String()) {
                // The list's end, as some servers mark it: an empty name, with or without a value.
                if (name->empty() && (in.AtEnd() || (in.String() && in.AtEnd()))) {
                    reply.kind = QueryReply::Kind::RulesEnd;
                    return reply;
                }
                if (auto value = in.String()) {
                    reply.rule = {*name, *value};
                    read = !name->empty();
                }
            }
            kind = QueryReply::Kind::Rule;
            break;
        default:
            break;
    }
    if (read && in.AtEnd()) {
        reply.kind = kind;
    }
    return reply;
}

}  // namespace tarnel
