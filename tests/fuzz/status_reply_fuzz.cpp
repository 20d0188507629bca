// Fuzz target: any text read as a "getstatus" or QuakeWorld status reply (the first byte picks
// which, the rest follows the reply's header) ends read or not, never a crash or a read past its
// end; what is read stays within the check's bounds and shows as printable ASCII.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text/game_text.h"
#include "core/servers/status_reply.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void RequireBoundedAndReadable(const std::string& text) {
    Require(text.size() <= tarnel::kMaxDetailText);
    for (const char c : tarnel::ReadableGameText(text)) {
        Require(c >= 32 && c < 127);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool getStatus = (data[0] & 1) != 0;
    std::string packet = getStatus ? "\xFF\xFF\xFF\xFFstatusResponse\n" : "\xFF\xFF\xFF\xFFn";
    packet.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A copy of exactly the packet's size, so that the sanitizer sees any read past its end.
    const std::string exact = packet;
    const tarnel::StatusReply reply =
        getStatus ? tarnel::ParseGetStatusReply(exact) : tarnel::ParseQuakeWorldStatusReply(exact);
    if (!reply.read) {
        return 0;
    }
    const tarnel::QueryResult& result = reply.result;
    Require(result.detailBytes <= tarnel::kMaxDetailBytes);
    Require(result.players.size() <= std::size_t(result.server.players));
    Require(result.server.maxPlayers >= 0);
    RequireBoundedAndReadable(result.server.hostName);
    RequireBoundedAndReadable(result.server.map);
    for (const tarnel::PlayerInfo& player : result.players) {
        RequireBoundedAndReadable(player.name);
        Require(player.shirt >= 0 && player.shirt < 16 && player.pants >= 0 && player.pants < 16);
    }
    for (const tarnel::RuleInfo& rule : result.rules) {
        RequireBoundedAndReadable(rule.name);
        RequireBoundedAndReadable(rule.value);
    }
    return 0;
}
