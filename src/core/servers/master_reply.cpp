// The master servers' requests and replies; see master_reply.h.
#include "core/servers/master_reply.h"

namespace tarnel {

namespace {

constexpr std::string_view kConnectionless = "\xFF\xFF\xFF\xFF";
constexpr std::string_view kQuakeWorldHeader =
    "\xFF\xFF\xFF\xFF"
    "d\n";
constexpr std::string_view kDarkPlacesHeader = "\xFF\xFF\xFF\xFFgetserversResponse";
constexpr std::string_view kEndMark = "\\EOT";
constexpr std::size_t kEntryBytes = 6;

MasterEntry EntryAt(std::string_view bytes) {
    const auto b = [&](std::size_t i) {
        return std::uint32_t(static_cast<unsigned char>(bytes[i]));
    };
    return {b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3), std::uint16_t(b(4) << 8 | b(5))};
}

// The end mark is itself shaped like an entry (69.79.84.0, port 0): it counts as the end only with
// nothing but its zero bytes after it.
bool IsEndMark(std::string_view rest) {
    if (rest.substr(0, kEndMark.size()) != kEndMark) {
        return false;
    }
    rest.remove_prefix(kEndMark.size());
    return rest.size() <= 3 && rest.find_first_not_of('\0') == std::string_view::npos;
}

}  // namespace

std::string QuakeWorldMasterRequest() {
    return std::string("c\n", 2) + '\0';
}

std::string DarkPlacesMasterRequest(std::string_view game) {
    return std::string(kConnectionless) + "getservers " + std::string(game) + " 3 empty full";
}

MasterReply ReadQuakeWorldMasterReply(std::string_view packet) {
    MasterReply reply;
    if (packet.substr(0, kQuakeWorldHeader.size()) != kQuakeWorldHeader) {
        return reply;
    }
    reply.read = true;
    packet.remove_prefix(kQuakeWorldHeader.size());
    while (packet.size() >= kEntryBytes) {
        reply.entries.push_back(EntryAt(packet));
        packet.remove_prefix(kEntryBytes);
    }
    reply.cutBytes = packet.size();
    return reply;
}

MasterReply ReadDarkPlacesMasterReply(std::string_view packet) {
    MasterReply reply;
    if (packet.substr(0, kDarkPlacesHeader.size()) != kDarkPlacesHeader) {
        return reply;
    }
    reply.read = true;
    packet.remove_prefix(kDarkPlacesHeader.size());
    while (!packet.empty()) {
        if (IsEndMark(packet)) {
            reply.end = true;
            return reply;
        }
        if (packet[0] != '\\' || packet.size() < 1 + kEntryBytes) {
            break;
        }
        reply.entries.push_back(EntryAt(packet.substr(1)));
        packet.remove_prefix(1 + kEntryBytes);
    }
    reply.cutBytes = packet.size();
    return reply;
}

}  // namespace tarnel
