// The merge of the masters' lists; see found_servers.h.
#include "core/servers/found_servers.h"

namespace tarnel {

namespace {

struct Range {
    std::uint32_t first;
    unsigned prefix;
};

bool In(std::uint32_t address, const Range& range) {
    const std::uint32_t mask = range.prefix == 0 ? 0 : ~std::uint32_t(0) << (32 - range.prefix);
    return (address & mask) == range.first;
}

constexpr Range kLocalRanges[] = {
    {0x7F000000, 8}, {0x0A000000, 8}, {0xAC100000, 12}, {0xC0A80000, 16}, {0xA9FE0000, 16},
};
// 224.0.0.0/4 multicast and everything above it, reserved or broadcast.
constexpr Range kReservedRanges[] = {{0x00000000, 8}, {0xE0000000, 3}};

}  // namespace

bool IsLocalAddress(std::uint32_t address) {
    for (const Range& range : kLocalRanges) {
        if (In(address, range)) {
            return true;
        }
    }
    return false;
}

EntryVerdict JudgeEntry(const MasterEntry& entry, std::uint32_t masterAddress) {
    for (const Range& range : kReservedRanges) {
        if (In(entry.address, range)) {
            return EntryVerdict::Reserved;
        }
    }
    if (IsLocalAddress(entry.address) && !IsLocalAddress(masterAddress)) {
        return EntryVerdict::Local;
    }
    if (entry.port == 0) {
        return EntryVerdict::BadPort;
    }
    return EntryVerdict::Kept;
}

std::vector<MasterEntry> FoundServers::Add(const std::vector<MasterEntry>& entries,
                                           std::size_t master, std::uint32_t masterAddress,
                                           MasterCounts& counts) {
    std::vector<MasterEntry> added;
    for (const MasterEntry& entry : entries) {
        ++counts.entries;
        switch (JudgeEntry(entry, masterAddress)) {
            case EntryVerdict::Reserved:
                ++counts.reserved;
                continue;
            case EntryVerdict::Local:
                ++counts.local;
                continue;
            case EntryVerdict::BadPort:
                ++counts.badPort;
                continue;
            case EntryVerdict::Kept:
                break;
        }
        if (known_.count(entry)) {
            ++counts.repeated;
            continue;
        }
        std::size_t& ports = portsAt_[entry.address];
        if (ports == kMaxPortsPerAddress) {
            ++counts.manyPorts;
            continue;
        }
        if (servers_.size() == kMaxFoundServers) {
            ++counts.overLimit;
            continue;
        }
        ++ports;
        known_.insert(entry);
        servers_.push_back({entry, master});
        added.push_back(entry);
        ++counts.added;
    }
    return added;
}

}  // namespace tarnel
