// Fuzz target: any packet read as a server's reply must end in a reply or "malformed", never a
// crash or a read past its end; a server or rule reply cut short by a byte, its header made true,
// is malformed; every text shows as printable ASCII.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/game_text.h"
#include "core/servers/query_protocol.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void RequireReadable(const std::string& text) {
    const std::string shown = tarnel::ReadableGameText(text);
    Require(shown.size() <= text.size());
    for (const char c : shown) {
        Require(c >= 32 && c < 127);
    }
}

std::string WithTrueHeader(std::string_view packet) {
    const std::uint32_t header = 0x80000000u | std::uint32_t(packet.size());
    std::string fixed(packet);
    fixed[0] = char(header >> 24);
    fixed[1] = char((header >> 16) & 0xFF);
    fixed[2] = char((header >> 8) & 0xFF);
    fixed[3] = char(header & 0xFF);
    return fixed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the packet's size, so that the sanitizer sees any read past its end.
    const std::string packet(reinterpret_cast<const char*>(data), size);
    const tarnel::QueryReply reply = tarnel::ParseQueryReply(packet);
    using Kind = tarnel::QueryReply::Kind;
    if (reply.kind == Kind::Malformed) {
        return 0;
    }
    Require(size >= 5);
    Require((std::uint32_t(std::uint8_t(packet[2])) << 8 | std::uint8_t(packet[3])) == size);
    // (A player reply cut short may still read with the colours' other width.)
    if (reply.kind == Kind::Server || reply.kind == Kind::Rule) {
        const std::string cut = WithTrueHeader(std::string_view(packet).substr(0, size - 1));
        Require(tarnel::ParseQueryReply(cut).kind == Kind::Malformed);
    }
    Require(reply.player.shirt >= 0 && reply.player.shirt < 16);
    Require(reply.player.pants >= 0 && reply.player.pants < 16);
    for (const std::string* text :
         {&reply.server.address, &reply.server.hostName, &reply.server.map, &reply.player.name,
          &reply.player.address, &reply.rule.name, &reply.rule.value}) {
        RequireReadable(*text);
    }
    return 0;
}
