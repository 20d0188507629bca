// Fuzz target: any packet read as a DarkPlaces master's list is a list or nothing, never a crash
// or a read past its end; the entries read are the packet's own bytes in order, and an end mark
// or the cut bytes account for the rest.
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
    const std::string packet(reinterpret_cast<const char*>(data), size);
    const tarnel::MasterReply reply = tarnel::ReadDarkPlacesMasterReply(packet);
    if (!reply.read) {
        Require(reply.entries.empty() && !reply.end);
        return 0;
    }
    const std::string header = "\xFF\xFF\xFF\xFFgetserversResponse";
    std::string again = header;
    for (const tarnel::MasterEntry& entry : reply.entries) {
        again += '\\';
        for (int shift = 24; shift >= 0; shift -= 8) {
            again += char((entry.address >> shift) & 0xFF);
        }
        again += char(entry.port >> 8);
        again += char(entry.port & 0xFF);
    }
    Require(packet.compare(0, again.size(), again) == 0);
    const std::string rest = packet.substr(again.size());
    if (reply.end) {
        Require(reply.cutBytes == 0);
        Require(rest.compare(0, 4, "\\EOT") == 0 && rest.size() <= 7);
    } else {
        Require(reply.cutBytes == rest.size());
    }
    return 0;
}
