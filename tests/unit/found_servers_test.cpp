#include "core/servers/found_servers.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnel {
namespace {

std::uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) {
    return a << 24 | b << 16 | c << 8 | d;
}

const std::uint32_t kPublicMaster = Address(194, 109, 69, 75);
const std::uint32_t kLoopbackMaster = Address(127, 0, 0, 1);
const std::uint32_t kPrivateMaster = Address(192, 168, 1, 2);

TEST(FoundServersTest, EntriesAreJudgedByTheirAddressAndTheMasters) {
    const struct {
        std::uint32_t entry;
        std::uint16_t port;
        std::uint32_t master;
        EntryVerdict verdict;
    } cases[] = {
        {Address(8, 8, 4, 4), 27500, kPublicMaster, EntryVerdict::Kept},
        {Address(1, 0, 0, 0), 1, kPublicMaster, EntryVerdict::Kept},
        {Address(223, 255, 255, 255), 65535, kPublicMaster, EntryVerdict::Kept},
        {Address(0, 0, 0, 0), 27500, kPublicMaster, EntryVerdict::Reserved},
        {Address(0, 255, 1, 1), 27500, kLoopbackMaster, EntryVerdict::Reserved},
        {Address(224, 0, 0, 1), 27500, kPublicMaster, EntryVerdict::Reserved},
        {Address(239, 255, 255, 250), 27500, kLoopbackMaster, EntryVerdict::Reserved},
        {Address(240, 0, 0, 1), 27500, kPublicMaster, EntryVerdict::Reserved},
        {Address(255, 255, 255, 255), 27500, kLoopbackMaster, EntryVerdict::Reserved},
        // Loopback and private servers only from a master at such an address itself.
        {Address(127, 0, 0, 1), 27500, kPublicMaster, EntryVerdict::Local},
        {Address(127, 1, 2, 3), 27500, kLoopbackMaster, EntryVerdict::Kept},
        {Address(10, 1, 1, 1), 27500, kPublicMaster, EntryVerdict::Local},
        {Address(10, 1, 1, 1), 27500, kPrivateMaster, EntryVerdict::Kept},
        {Address(172, 16, 0, 1), 27500, kPublicMaster, EntryVerdict::Local},
        {Address(172, 31, 255, 254), 27500, kPublicMaster, EntryVerdict::Local},
        {Address(172, 32, 0, 1), 27500, kPublicMaster, EntryVerdict::Kept},
        {Address(172, 15, 255, 255), 27500, kPublicMaster, EntryVerdict::Kept},
        {Address(192, 168, 0, 10), 27500, kPublicMaster, EntryVerdict::Local},
        {Address(192, 168, 0, 10), 27500, kLoopbackMaster, EntryVerdict::Kept},
        {Address(169, 254, 1, 1), 27500, kPublicMaster, EntryVerdict::Local},
        {Address(169, 253, 1, 1), 27500, kPublicMaster, EntryVerdict::Kept},
        {Address(8, 8, 4, 4), 0, kPublicMaster, EntryVerdict::BadPort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(JudgeEntry({c.entry, c.port}, c.master), c.verdict);
    }
}

TEST(FoundServersTest, MastersMergeIntoOneListWithEveryLeftOutEntryCounted) {
    FoundServers found;
    found.Skip({kLoopbackMaster, 27000});
    MasterCounts first;
    const std::vector<MasterEntry> added = found.Add({{Address(1, 1, 1, 1), 1},
                                                      {Address(1, 1, 1, 1), 1},
                                                      {Address(255, 255, 255, 255), 2},
                                                      {Address(10, 0, 0, 1), 3},
                                                      {Address(2, 2, 2, 2), 0},
                                                      {kLoopbackMaster, 27000},
                                                      {Address(2, 2, 2, 2), 4}},
                                                     0, kPublicMaster, first);
    EXPECT_EQ(added,
              (std::vector<MasterEntry>{{Address(1, 1, 1, 1), 1}, {Address(2, 2, 2, 2), 4}}));
    EXPECT_EQ(first.entries, 7u);
    EXPECT_EQ(first.added, 2u);
    EXPECT_EQ(first.repeated, 1u);
    EXPECT_EQ(first.reserved, 1u);
    EXPECT_EQ(first.local, 2u);  // the private entry and the loopback master's own
    EXPECT_EQ(first.badPort, 1u);
    EXPECT_EQ(first.LeftOut(), 4u);

    // A second master's list: what the first gave is no new server, and is kept as the first's.
    MasterCounts second;
    EXPECT_EQ(
        found.Add({{Address(2, 2, 2, 2), 4}, {Address(3, 3, 3, 3), 5}}, 1, kPublicMaster, second),
        (std::vector<MasterEntry>{{Address(3, 3, 3, 3), 5}}));
    EXPECT_EQ(second.repeated, 1u);
    ASSERT_EQ(found.Servers().size(), 3u);
    EXPECT_EQ(found.Servers()[1].master, 0u);
    EXPECT_EQ(found.Servers()[2].master, 1u);
}

TEST(FoundServersTest, SixteenPortsPerAddressInAllAndAtMost4096Servers) {
    FoundServers found;
    MasterCounts first;
    MasterCounts second;
    std::vector<MasterEntry> hundredPorts;
    for (std::uint16_t port = 1; port <= 100; ++port) {
        hundredPorts.push_back({Address(5, 5, 5, 5), port});
    }
    // Ten ports from one master, the rest from another: sixteen in all.
    found.Add(std::vector<MasterEntry>(hundredPorts.begin(), hundredPorts.begin() + 10), 0,
              kPublicMaster, first);
    found.Add(hundredPorts, 1, kPublicMaster, second);
    EXPECT_EQ(first.added, 10u);
    EXPECT_EQ(second.added, 6u);
    EXPECT_EQ(second.repeated, 10u);
    EXPECT_EQ(second.manyPorts, 84u);

    std::vector<MasterEntry> many;
    for (std::uint32_t i = 0; i < 5000; ++i) {
        many.push_back({Address(20, 0, 0, 0) + i, 27500});
    }
    MasterCounts third;
    found.Add(many, 2, kPublicMaster, third);
    EXPECT_EQ(found.Servers().size(), kMaxFoundServers);
    EXPECT_EQ(third.added, kMaxFoundServers - 16);
    EXPECT_EQ(third.overLimit, 5000 - (kMaxFoundServers - 16));
}

}  // namespace
}  // namespace tarnel
