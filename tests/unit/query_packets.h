// Replies written byte by byte as a server sends them, for the tests of the query's codec and
// schedule.
#pragma once
#include <cstdint>
#include <string>

namespace tarnel {

inline std::string Z(const std::string& text) {
    return text + std::string(1, '\0');
}

inline std::string Le32(std::int32_t value) {
    const auto v = std::uint32_t(value);
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// Header (control flag and the given length, or the true one) and opcode before the body.
inline std::string Control(unsigned char opcode, const std::string& body, int length = -1) {
    const std::uint32_t total =
        length >= 0 ? std::uint32_t(length) : std::uint32_t(5 + body.size());
    const std::uint32_t header = 0x80000000u | total;
    return std::string{char(header >> 24), char((header >> 16) & 0xFF), char((header >> 8) & 0xFF),
                       char(header & 0xFF), char(opcode)} +
           body;
}

inline std::string ServerReply(const std::string& host, const std::string& map, int players,
                               int maxPlayers) {
    return Control(0x83, Z("127.0.0.1:26000") + Z(host) + Z(map) +
                             std::string{char(players), char(maxPlayers), char(3)});
}

// The colours as a 32-bit number, as one engine sends them; `narrow` for the byte of another.
inline std::string PlayerReply(int number, const std::string& name, int colours, std::int32_t frags,
                               std::int32_t seconds, bool narrow = false) {
    const std::string colourField = narrow ? std::string(1, char(colours)) : Le32(colours);
    return Control(0x84, std::string(1, char(number)) + Z(name) + colourField + Le32(frags) +
                             Le32(seconds) + Z("127.0.0.1:1234"));
}

inline std::string RuleReply(const std::string& name, const std::string& value) {
    return Control(0x85, Z(name) + Z(value));
}

inline std::string RulesEndReply() {
    return Control(0x85, "");
}

}  // namespace tarnel
