#include "core/startup/server_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

struct FileCase {
    std::string data;
    ServerEntry entry;
};

// Compared and printed as a list, so that a failure shows all three fields.
std::vector<std::string> Fields(const ServerEntry& entry) {
    return {entry.name, entry.ip, entry.port};
}

const std::vector<FileCase>& FileCases() {
    static const std::vector<FileCase> cases = {
        {"Deathmatch\r\n192.168.0.10\r\n26000\r\n", {"Deathmatch", "192.168.0.10", "26000"}},
        {"", {"", "", ""}},
        {"Deathmatch\r\n", {"Deathmatch", "", ""}},
        {"Deathmatch", {"Deathmatch", "", ""}},
        // An LF alone is an ordinary character.
        {"a\nb\nc\n", {"a\nb\nc\n", "", ""}},
        {"a\nb\r\nc", {"a\nb", "c", ""}},
        {"n\r\n\ni\r\np", {"n", "\ni", "p"}},
        {"n\ri\rp\r", {"n", "i", "p"}},
        {"n\r\r\np", {"n", "", "p"}},
        {"n\r\n\r\n26000\r\n", {"n", "", "26000"}},
        {"  blank name \r\n\t1.2.3.4\t\r\n 26000 ", {"  blank name ", "\t1.2.3.4\t", " 26000 "}},
        {"n\r\ni\r\np\r\nfourth\r\nfifth", {"n", "i", "p"}},
        {"n\r\ni\r\np\rtail", {"n", "i", "p"}},
        // Ctrl-Z ends the data wherever it stands.
        {"n\r\ni\x1Agarbage\r\np\r\n", {"n", "i", ""}},
        {"\x1A"
         "n\r\ni\r\np",
         {"", "", ""}},
        {"n\r\x1A\ni", {"n", "", ""}},
        {std::string("\0\xff\x01\r\n\x80\x7f\r\n\x1b", 10),
         {std::string("\0\xff\x01", 3), "\x80\x7f", "\x1b"}},
    };
    return cases;
}

TEST(ParseServerFile, ReadsThreeLines) {
    for (const auto& [data, entry] : FileCases()) {
        EXPECT_EQ(Fields(ParseServerFile(data)), Fields(entry)) << data;
    }
}

// Every cut into pieces of equal size must read like the whole: this is where an LF that arrives
// in the piece after its CR shows.
TEST(ServerFileReader, ReadsPiecesLikeTheWhole) {
    for (const auto& [data, entry] : FileCases()) {
        for (std::size_t size = 1; size <= data.size(); ++size) {
            ServerFileReader reader;
            for (std::size_t pos = 0; pos < data.size(); pos += size) {
                reader.Feed(std::string_view(data).substr(pos, size));
            }
            EXPECT_EQ(Fields(reader.Entry()), Fields(entry)) << data << " in pieces of " << size;
        }
    }
}

TEST(ServerFileReader, SkipsTheLfThatOpensTheNextPiece) {
    ServerFileReader reader;
    EXPECT_TRUE(reader.Feed("name\r"));
    EXPECT_TRUE(reader.Feed("\nip\r"));
    EXPECT_TRUE(reader.Feed(""));
    EXPECT_TRUE(reader.Feed("\n\n26000"));
    EXPECT_EQ(Fields(reader.Entry()), Fields({"name", "ip", "\n26000"}));
}

TEST(ServerFileReader, SaysWhenTheRestCannotMatter) {
    struct StopCase {
        std::vector<std::string> pieces;
        std::vector<bool> results;
    };
    const std::vector<StopCase> cases = {
        {{"n\r\ni\r\np", "\r", "\nmore"}, {true, false, false}},
        {{"n\r\ni\r\np\r\n"}, {false}},
        {{"n\r", "\x1A", "i\r\np\r\n"}, {true, false, false}},
        {{"", "n\r\n", "i"}, {true, true, true}},
    };
    for (const auto& [pieces, results] : cases) {
        ServerFileReader reader;
        std::string whole;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            whole += pieces[i];
            EXPECT_EQ(reader.Feed(pieces[i]), results[i]) << whole;
        }
        EXPECT_EQ(Fields(reader.Entry()), Fields(ParseServerFile(whole))) << whole;
    }
}

TEST(ServerFileReader, TakesALineOfTenMegabytes) {
    const std::string name(10 * 1024 * 1024, 'x');
    const std::string data = name + "\r\n192.168.0.10\r\n26000";
    ServerFileReader reader;
    for (std::size_t pos = 0; pos < data.size(); pos += 65536) {
        reader.Feed(std::string_view(data).substr(pos, 65536));
    }
    EXPECT_EQ(reader.Entry().name.size(), name.size());
    EXPECT_EQ(reader.Entry().name, name);
    EXPECT_EQ(reader.Entry().ip, "192.168.0.10");
    EXPECT_EQ(reader.Entry().port, "26000");
}

TEST(FormatServerFile, EndsEveryLineInCrLf) {
    EXPECT_EQ(FormatServerFile({"Deathmatch", "192.168.0.10", "26000"}),
              "Deathmatch\r\n192.168.0.10\r\n26000\r\n");
    EXPECT_EQ(FormatServerFile({"", "", ""}), "\r\n\r\n\r\n");
    const ServerEntry blanks = {" a b ", "\th", "26000 "};
    EXPECT_EQ(Fields(ParseServerFile(FormatServerFile(blanks))), Fields(blanks));
}

TEST(ServerFileWarning, ReportsTheLastMissingFieldOrTheFailure) {
    struct WarningCase {
        bool readFailed;
        ServerEntry entry;
        std::string warning;
    };
    const std::string path = "c:\\my servers\\big one.tn";
    const std::string failure = "Error while opening file!\rc:\\my servers\\big one.tn";
    const std::vector<WarningCase> cases = {
        {false, {"n", "i", "p"}, ""},
        {false, {"", "i", "p"}, "No servername found!"},
        {false, {"n", "", "p"}, "No IP found!"},
        {false, {"n", "i", ""}, "No portnumber found!"},
        {false, {"", "", "p"}, "No IP found!"},
        {false, {"", "i", ""}, "No portnumber found!"},
        {false, {"n", "", ""}, "No portnumber found!"},
        {false, {"", "", ""}, "No portnumber found!"},
        {false, {" ", " ", " "}, ""},
        {true, {"n", "i", "p"}, failure},
        {true, {"", "", ""}, failure},
    };
    for (const auto& [readFailed, entry, warning] : cases) {
        EXPECT_EQ(ServerFileWarning(readFailed, path, entry), warning)
            << entry.name << "|" << entry.ip << "|" << entry.port;
    }
}

}  // namespace
}  // namespace tarnel
