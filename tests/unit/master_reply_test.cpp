#include "core/servers/master_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

const std::string kFF = "\xFF\xFF\xFF\xFF";

// Address bytes and a port, as both lists write an entry.
std::string Entry(unsigned a, unsigned b, unsigned c, unsigned d, unsigned port) {
    return {char(a), char(b), char(c), char(d), char(port >> 8), char(port & 0xFF)};
}

std::string EndMark() {
    return std::string("\\EOT") + std::string(3, '\0');
}

std::uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) {
    return a << 24 | b << 16 | c << 8 | d;
}

struct ReplyCase {
    const char* what;
    std::string packet;
    bool read;
    std::vector<MasterEntry> entries;
    std::size_t cutBytes;
    bool end;
};

void Expect(const ReplyCase& c, const MasterReply& reply) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reply.read, c.read);
    EXPECT_EQ(reply.entries, c.entries);
    EXPECT_EQ(reply.cutBytes, c.cutBytes);
    EXPECT_EQ(reply.end, c.end);
}

TEST(MasterReplyTest, RequestsAreTheBytesMastersExpect) {
    EXPECT_EQ(QuakeWorldMasterRequest(), std::string("c\n\0", 3));
    EXPECT_EQ(DarkPlacesMasterRequest("DarkPlaces-Quake"),
              kFF + "getservers DarkPlaces-Quake 3 empty full");
}

TEST(MasterReplyTest, QuakeWorldListsAreReadEntryByEntry) {
    const std::string header = kFF + "d\n";
    const ReplyCase cases[] = {
        {"empty list", header, true, {}, 0, false},
        {"two entries, port big-endian",
         header + Entry(194, 109, 69, 75, 27500) + Entry(127, 0, 0, 1, 1),
         true,
         {{Address(194, 109, 69, 75), 27500}, {Address(127, 0, 0, 1), 1}},
         0,
         false},
        {"a cut entry at the end",
         header + Entry(1, 2, 3, 4, 5) + Entry(9, 9, 9, 9, 9).substr(0, 4),
         true,
         {{Address(1, 2, 3, 4), 5}},
         4,
         false},
        {"zero address and port are read, not judged",
         header + Entry(0, 0, 0, 0, 0),
         true,
         {{0, 0}},
         0,
         false},
        {"no header", Entry(1, 2, 3, 4, 5), false, {}, 0, false},
        {"header without its newline", kFF + "d" + Entry(1, 2, 3, 4, 5), false, {}, 0, false},
        {"a DarkPlaces reply",
         kFF + "getserversResponse\\" + Entry(1, 2, 3, 4, 5),
         false,
         {},
         0,
         false},
        {"header cut", kFF.substr(0, 3), false, {}, 0, false},
    };
    for (const ReplyCase& c : cases) {
        Expect(c, ReadQuakeWorldMasterReply(c.packet));
    }
}

TEST(MasterReplyTest, DarkPlacesListsEndAtTheirMark) {
    const std::string header = kFF + "getserversResponse";
    const ReplyCase cases[] = {
        {"last packet",
         header + "\\" + Entry(10, 0, 0, 2, 26000) + "\\" + Entry(1, 2, 3, 4, 27960) + EndMark(),
         true,
         {{Address(10, 0, 0, 2), 26000}, {Address(1, 2, 3, 4), 27960}},
         0,
         true},
        {"a packet before the last",
         header + "\\" + Entry(1, 2, 3, 4, 5),
         true,
         {{Address(1, 2, 3, 4), 5}},
         0,
         false},
        {"only the mark", header + EndMark(), true, {}, 0, true},
        {"the mark without its zero bytes", header + "\\EOT", true, {}, 0, true},
        // 'E' 'O' 'T' and a fourth byte make an address, with a port after it.
        {"an entry whose address spells EOT",
         header + "\\" + Entry('E', 'O', 'T', 1, 27960) + EndMark(),
         true,
         {{Address('E', 'O', 'T', 1), 27960}},
         0,
         true},
        {"a cut entry",
         header + "\\" + Entry(1, 2, 3, 4, 5) + "\\" + Entry(1, 2, 3, 4, 5).substr(0, 3),
         true,
         {{Address(1, 2, 3, 4), 5}},
         4,
         false},
        {"an entry without its backslash",
         header + "\\" + Entry(1, 2, 3, 4, 5) + Entry(6, 7, 8, 9, 1),
         true,
         {{Address(1, 2, 3, 4), 5}},
         6,
         false},
        {"no header", "\\" + Entry(1, 2, 3, 4, 5), false, {}, 0, false},
        {"the extended reply",
         kFF + "getserversExtResponse\\" + Entry(1, 2, 3, 4, 5),
         false,
         {},
         0,
         false},
        {"a QuakeWorld reply", kFF + "d\n" + Entry(1, 2, 3, 4, 5), false, {}, 0, false},
    };
    for (const ReplyCase& c : cases) {
        Expect(c, ReadDarkPlacesMasterReply(c.packet));
    }
}

}  // namespace
}  // namespace tarnel
