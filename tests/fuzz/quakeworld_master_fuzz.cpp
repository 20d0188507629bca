// Fuzz target: any packet read as a QuakeWorld master's list is a list or nothing, never a crash
// or a read past its end; a list's entries and cut bytes account for every byte after the header,
// and writing the entries again gives the packet back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/servers/master_reply.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the packet's size, so that the sanitizer sees any read past its end.
    const std::string packet(reinterpret_cast<const char*>(data), size);
    const tarnel::MasterReply reply = tarnel::ReadQuakeWorldMasterReply(packet);
    Require(!reply.end);
    if (!reply.read) {
        Require(reply.entries.empty());
        return 0;
    }
    constexpr std::size_t kHeader = 6;
    Require(kHeader + reply.entries.size() * 6 + reply.cutBytes == size);
    Require(reply.cutBytes < 6);
    std::string again = packet.substr(0, kHeader);
    for (const tarnel::MasterEntry& entry : reply.entries) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            again += char((entry.address >> shift) & 0xFF);
        }
        again += char(entry.port >> 8);
        again += char(entry.port & 0xFF);
    }
    Require(again == packet.substr(0, size - reply.cutBytes));
    return 0;
}
