#include "core/pages/favourites_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

FavouriteRow Row(const std::string& name, FavouriteState state, int players = 0,
                 unsigned ping = 0) {
    FavouriteRow row;
    row.fileName = name + ".tn";
    row.entry = {name, "10.0.0.1", "26000"};
    row.status.state = state;
    row.status.server = {"", "host of " + name, "e1m1", players, 8, 3};
    row.status.dialect = "NetQuake";
    row.status.pingMs = ping;
    row.status.facts.humans = players;
    return row;
}

std::vector<std::string> Names(const std::vector<FavouriteRow>& rows) {
    std::vector<std::string> names;
    for (const FavouriteRow& row : rows) {
        names.push_back(row.entry.name);
    }
    return names;
}

std::string Identity(std::string_view text) {
    return std::string(text);
}

TEST(FavouritesTable, PlayersFirstThenByPingThenTheRestInTheirOrder) {
    std::vector<FavouriteRow> rows = {
        Row("closed", FavouriteState::PortClosed),
        Row("empty-far", FavouriteState::Answered, 0, 90),
        Row("busy-far", FavouriteState::Answered, 2, 80),
        Row("silent", FavouriteState::NoAnswer),
        Row("busy-near", FavouriteState::Answered, 1, 10),
        Row("empty-near", FavouriteState::Answered, 0, 5),
    };
    SortFavourites(rows);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"busy-near", "busy-far", "empty-near",
                                                     "empty-far", "closed", "silent"}));
    EXPECT_EQ(AnsweredLine(rows), "4 of 6 servers answered, 3 players");
    EXPECT_EQ(AnsweredLine({Row("one", FavouriteState::Answered, 1)}),
              "1 of 1 server answered, 1 player");
}

TEST(FavouritesTable, EveryOutsideTextIsEscapedAndNoLinkLeadsElsewhere) {
    FavouriteRow row = Row("<b>Mine</b> & \"co\"", FavouriteState::Answered, 1, 12);
    row.fileName = "<x>.tn";
    row.entry.ip = "10.0.0.1\"><script>";
    row.status.server.hostName = "<script>alert(1)</script>";
    row.status.server.map = std::string("e1m") + char(0xB1);  // coloured "1"
    const std::string text = FavouritesTableText("C:\\s&s\\", Identity).Text({row}, 0, 1 << 20);
    EXPECT_EQ(text.find("<script>"), std::string::npos);
    EXPECT_EQ(text.find("<b>"), std::string::npos);
    for (
        const char* part :
        {"<strong>&lt;b&gt;Mine&lt;/b&gt; &amp; &quot;co&quot;</strong>",
         "&lt;script&gt;alert(1)&lt;/script&gt;", "<td>e1m1</td>", "<td>1 / 8</td>",
         "<td>12 ms</td>", "<td>NetQuake</td>",
         R"(<a class="join" href="file://C:\s&amp;s\&lt;x&gt;.tn"><strong>&lt;b&gt;Mine&lt;/b&gt; &amp; &quot;co&quot;</strong></a>)",
         R"( data-name="&lt;script&gt;alert(1)&lt;/script&gt;" data-address="10.0.0.1&quot;&gt;&lt;script&gt;:26000")"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // An IP that is none can give no check link that leads back to its file.
    EXPECT_EQ(text.find("tarnel:"), std::string::npos);
}

// A name with bytes that are no UTF-8 still gets the check link that leads back to its server.
TEST(FavouritesTable, EveryCheckLinkReadsBackForNamesThatAreNoUtf8) {
    const std::vector<std::string> names = {"a\xC0\xAF", "\xED\xA0\x80", "\xFF", "ok"};
    std::vector<FavouriteRow> rows;
    for (const std::string& name : names) {
        rows.push_back(Row(name, FavouriteState::NoAnswer));
    }
    const std::string text = FavouritesTableText("C:\\s\\", Identity).Text(rows, 0, 1 << 20);
    const std::string href = "<a class=\"check\" href=\"tarnel:";
    std::size_t links = 0;
    for (std::size_t at = text.find(href); at != std::string::npos; at = text.find(href, at + 1)) {
        const std::size_t start = at + href.size() - 7;
        const std::string address = text.substr(start, text.find('"', start) - start);
        const std::optional<ServerLink> link = ParseServerLink(address, Identity);
        ASSERT_TRUE(link) << address;
        EXPECT_EQ(link->host, "10.0.0.1");
        EXPECT_EQ(link->port, 26000);
        ++links;
    }
    EXPECT_EQ(links, names.size());
}

TEST(FavouritesTable, StatesInWordsAndLongTextsCut) {
    const struct {
        FavouriteState state;
        const char* words;
    } cases[] = {
        {FavouriteState::NoAnswer, "no answer"},
        {FavouriteState::PortClosed, "port closed"},
        {FavouriteState::UnknownHost, "unknown host"},
        {FavouriteState::NotResolved, "name not resolved in time"},
        {FavouriteState::UnreadableFile, "unreadable file"},
        {FavouriteState::BadPort, "bad port"},
    };
    for (const auto& c : cases) {
        const std::string text =
            FavouritesTableText("C:\\s\\", Identity).Text({Row("x", c.state)}, 0, 1 << 20);
        EXPECT_NE(text.find(std::string(">") + c.words + "<"), std::string::npos) << c.words;
        EXPECT_EQ(text.find("host of x"), std::string::npos) << "no host name without an answer";
        EXPECT_NE(text.find(" data-address=\"10.0.0.1:26000\""), std::string::npos);
    }
    FavouriteRow unread = Row("unread.tn", FavouriteState::NotAsked);
    unread.entry = {"unread.tn", "", ""};
    EXPECT_NE(FavouritesTableText("C:\\s\\", Identity)
                  .Text({unread}, 0, 1 << 20)
                  .find(" data-name=\"unread.tn\" data-address=\"\""),
              std::string::npos);
    FavouriteRow longOne = Row(std::string(5000, 'n'), FavouriteState::Answered, 0, 1);
    const std::string text = FavouritesTableText("C:\\s\\", Identity).Text({longOne}, 0, 1 << 20);
    EXPECT_NE(text.find(std::string(80, 'n') + "..."), std::string::npos);
    EXPECT_EQ(text.find(std::string(81, 'n')), std::string::npos);
}

TEST(FavouritesTable, StaysUnderItsSizeAndSaysWhatIsMissing) {
    std::vector<FavouriteRow> rows(4096, Row(std::string(2000, '<'), FavouriteState::NoAnswer));
    const std::size_t limit = 64 * 1024;
    const std::string text = FavouritesTableText("C:\\s\\", Identity).Text(rows, 7, limit);
    EXPECT_LE(text.size(), limit + 512);
    EXPECT_NE(text.find(" more servers are not shown: the page would have grown too large."),
              std::string::npos);
    EXPECT_NE(text.find("7 more server files were not asked"), std::string::npos);
    EXPECT_NE(text.find("0 of 4096 servers answered"), std::string::npos);
}

// The checked server is listed as itself wherever its file sorts; its copies point at it.
TEST(FavouritesTable, TheCheckedServersOwnRowHoldsItsAnswer) {
    std::vector<FavouriteRow> rows = {Row("copy", FavouriteState::Answered, 2, 9),
                                      Row("checked", FavouriteState::Answered, 2, 9),
                                      Row("other copy", FavouriteState::Answered, 2, 9)};
    for (FavouriteRow& row : rows) {
        row.server = "10.0.0.1:26000";
    }
    rows[1].checked = true;
    const std::vector<std::optional<std::size_t>> holders = RowsHoldingAnswers(rows);
    EXPECT_EQ(holders, (std::vector<std::optional<std::size_t>>{1, std::nullopt, 1}));
    const std::string text = FavouritesTableText("C:\\s\\", Identity).Text(rows, 0, 1 << 20);
    const std::size_t copy = text.find("<strong>copy</strong>");
    ASSERT_NE(copy, std::string::npos);
    const std::string line = text.substr(copy, text.find("</tr>", copy) - copy);
    EXPECT_NE(line.find("the same server as <a href=\"#row2\">checked</a>"), std::string::npos)
        << line;
    EXPECT_NE(text.find(" data-copy-of=\"10.0.0.1:26000\">"), std::string::npos);
    EXPECT_EQ(AnsweredLine(rows), "1 of 1 server answered, 2 players");
}

}  // namespace
}  // namespace tarnel
