// The master servers' lists: the request each kind of master answers and the reading of its reply
// packets into the servers they name, every length checked against the packet.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

// A server a master lists: an IPv4 address in host order and a port, as the packet gives them.
struct MasterEntry {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

inline bool operator==(const MasterEntry& a, const MasterEntry& b) {
    return a.address == b.address && a.port == b.port;
}
inline bool operator<(const MasterEntry& a, const MasterEntry& b) {
    return a.address != b.address ? a.address < b.address : a.port < b.port;
}

struct MasterReply {
    bool read = false;  // the packet is a reply of the master's kind
    std::vector<MasterEntry> entries;
    std::size_t cutBytes = 0;  // bytes at the end that make no whole entry
    bool end = false;          // the DarkPlaces end mark closed the packet
};

// "c\n" and a zero byte.
std::string QuakeWorldMasterRequest();
// FF FF FF FF "getservers GAME 3 empty full": every server of the game, empty and full ones too.
std::string DarkPlacesMasterRequest(std::string_view game);

// FF FF FF FF 'd' '\n', then 6-byte entries (address, port big-endian). A list may take several
// packets; nothing marks the last.
MasterReply ReadQuakeWorldMasterReply(std::string_view packet);

// FF FF FF FF "getserversResponse", then entries of '\' and 6 bytes; the last packet of a list ends
// in "\EOT" and three zero bytes.
MasterReply ReadDarkPlacesMasterReply(std::string_view packet);

}  // namespace tarnel
