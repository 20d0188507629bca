// Tests of what the pages say from what earlier runs heard: the favourites page's part after its
// rows, the friends playing now, and when a silent server last answered.
#include "core/pages/favourites_known.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pages/friends_playing.h"
#include "core/seen/known_answers.h"

namespace tarnel {
namespace {

constexpr std::int64_t kNow = 1700000000;

KnownServer Answer(const std::string& server, std::int64_t ago, const std::string& map,
                   std::vector<std::string> names = {}) {
    KnownServer known;
    known.server = server;
    known.answeredAt = kNow - ago;
    known.name = "Host <" + server + ">";
    known.map = map;
    known.players = int(names.size());
    known.maxPlayers = 16;
    known.playerNames = std::move(names);
    return known;
}

std::string RowOf(const std::string& page, const std::string& name) {
    const std::size_t at = page.find(">" + name + "</a>");
    EXPECT_NE(at, std::string::npos) << name;
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = page.rfind("<tr>", at);
    return page.substr(start, page.find("</tr>", at) - start);
}

TEST(FavouritesKnown, EachFavouriteShowsItsLastStateAndTheFriendsSeenThere) {
    std::vector<KnownServer> known = {
        Answer("1.2.3.4:26000", 12 * 60 + 5, "dm4", {"\xE2\xEF\xE2", "alice", "<eve>"}),
        Answer("quake.example.net:27500", 3 * 3600, "e1m1"),
        Answer("5.6.7.8:26000", 0, "never mind"),
    };
    known[2].answeredAt = 0;  // launched only
    known[2].launchedAt = kNow - 60;
    const std::vector<FavouriteFile> favourites = {
        {"dm.tn", {"Deathmatch & co", "001.002.003.004", "26000"}},
        {"qw.tn", {"QW", "Quake.Example.NET", "027500"}},
        {"new.tn", {"New", "9.9.9.9", "26000"}},
        {"bad.tn", {"Bad", "", "x"}},
        {"launched.tn", {"Launched", "5.6.7.8", "26000"}},
    };
    const std::string page =
        FavouritesKnownText("C:\\servers\\", known, {"Bob", "*eve*", "carol"}, kNow)
            .Text(favourites);
    EXPECT_EQ(page.find("<tr><td colspan=\"3\">"), 0u);
    EXPECT_NE(RowOf(page, "Deathmatch &amp; co").find("dm4, 3/16, 12 min ago"), std::string::npos);
    EXPECT_NE(RowOf(page, "Deathmatch &amp; co").find("Friends: Bob, *eve*"), std::string::npos);
    EXPECT_NE(RowOf(page, "QW").find("e1m1, 0/16, 3 h ago"), std::string::npos);
    EXPECT_EQ(RowOf(page, "QW").find("Friends"), std::string::npos);
    EXPECT_NE(RowOf(page, "New").find("no answer known"), std::string::npos);
    EXPECT_NE(RowOf(page, "Bad").find("no answer known"), std::string::npos);
    EXPECT_NE(RowOf(page, "Launched").find("no answer known"), std::string::npos);
    EXPECT_EQ(page.find("<eve>"), std::string::npos);
    // Played last: the one launch, under its file's name and link.
    const std::string played = page.substr(page.find("Played last"));
    EXPECT_NE(played.find("href=\"file://C:\\servers\\launched.tn\">Launched</a>"),
              std::string::npos);
    EXPECT_NE(played.find("played 1 min ago"), std::string::npos);
}

TEST(FavouritesKnown, TheTenServersPlayedLastLeadToThem) {
    std::vector<KnownServer> known;
    for (int i = 0; i < 12; ++i) {
        KnownServer launch;
        launch.server = "10.0.0." + std::to_string(i) + ":26000";
        launch.launchedAt = kNow - 100 * i;
        launch.name = i == 3 ? "\"><script>x</script>" : "";
        known.push_back(launch);
    }
    const std::string page = FavouritesKnownText("C:\\s\\", known, {}, kNow).Text({});
    const std::string played = page.substr(page.find("Played last"));
    for (int i = 0; i < 12; ++i) {
        const std::string link = "tarnel://connect/10.0.0." + std::to_string(i) + ":26000";
        EXPECT_EQ(played.find(link) != std::string::npos, i < 10) << i;
    }
    EXPECT_LT(played.find("10.0.0.0:26000"), played.find("10.0.0.9:26000"));
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&quot;&gt;&lt;script&gt;x&lt;/script&gt;</a>"), std::string::npos);
}

TEST(FavouritesKnown, TheFriendsBoxListsExactlyTheFriendsPlaying) {
    PlayingServer a;
    a.host = "1.2.3.4";
    a.port = 26000;
    a.name = "Alpha";
    a.map = "dm4";
    a.players = 3;
    a.maxPlayers = 8;
    a.pingMs = 25;
    a.playerNames = {"Bob", "bobby", "<script>"};
    PlayingServer b = a;
    b.host = "5.6.7.8";
    b.name = "Beta";
    b.playerNames = {"carol", "BOB"};
    const std::string box = FriendsPlayingText({"bob", "*script*"}, {a, b});
    EXPECT_NE(box.find("Friends playing now"), std::string::npos);
    const auto count = [&box](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = box.find(text); at != std::string::npos;
             at = box.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("<tr><td><strong>"), 3u);
    EXPECT_EQ(count("<strong>Bob</strong>"), 1u);
    EXPECT_EQ(count("<strong>BOB</strong>"), 1u);
    EXPECT_EQ(count("<strong>&lt;script&gt;</strong>"), 1u);
    EXPECT_EQ(count("bobby"), 0u);
    EXPECT_NE(box.find("<a href=\"tarnel://connect/5.6.7.8:26000/Beta\">Beta</a>"),
              std::string::npos);
    EXPECT_NE(FriendsPlayingText({"dave"}, {a, b}).find("None of your friends plays"),
              std::string::npos);
    EXPECT_NE(FriendsPlayingText({}, {a}).find("No friends are listed yet"), std::string::npos);
}

TEST(FavouritesKnown, FriendLinksCarryTheReadableNameOrNothing) {
    EXPECT_EQ(FriendLinkOf("\xE2\xEF\xE2 x"), "tarnel://friend/bob%20x");
    EXPECT_EQ(FriendLinkOf("\"><script>"), "tarnel://friend/%22%3E%3Cscript%3E");
    EXPECT_EQ(FriendLinkOf(""), std::nullopt);
    EXPECT_EQ(FriendLinkOf("***"), std::nullopt);
    EXPECT_EQ(FriendLinkOf(std::string(10 * 1024, 'a')), std::nullopt);
}

TEST(FavouritesKnown, ASilentServerSaysWhenItLastAnswered) {
    std::vector<FavouriteRow> rows(3);
    rows[0].entry = {"Silent", "1.2.3.4", "26000"};
    rows[0].status.state = FavouriteState::NoAnswer;
    rows[1].entry = {"Answering", "5.6.7.8", "26000"};
    rows[1].status.state = FavouriteState::Answered;
    rows[2].entry = {"Never", "9.9.9.9", "26000"};
    rows[2].status.state = FavouriteState::PortClosed;
    const std::vector<KnownServer> known = {Answer("1.2.3.4:26000", 7200, "dm4"),
                                            Answer("5.6.7.8:26000", 60, "dm6")};
    AddLastAnswered(rows, known, kNow);
    EXPECT_EQ(rows[0].status.lastAnswered, "last answered 2 h ago");
    EXPECT_EQ(rows[1].status.lastAnswered, "");
    EXPECT_EQ(rows[2].status.lastAnswered, "");
    EXPECT_EQ(LastAnsweredText(rows[0].status), ", last answered 2 h ago");

    std::vector<FoundRow> found(1);
    found[0].where = {0x01020304, 26000};
    found[0].status.state = FavouriteState::NoAnswer;
    AddLastAnswered(found, known, kNow);
    EXPECT_EQ(found[0].status.lastAnswered, "last answered 2 h ago");
}

// A friend on any server the road asked is found and kept, not only on the checked one.
TEST(FavouritesKnown, PlayersOfEveryAnsweringServerAreKeptAndSearchedForFriends) {
    PlayerInfo ann;
    ann.name = "Ann";
    PlayerInfo bot;
    bot.name = "Bot";
    std::vector<FavouriteRow> favourites(2);
    favourites[0].entry = {"Fav", "1.2.3.4", "26000"};
    favourites[0].status.state = FavouriteState::Answered;
    favourites[0].status.server.hostName = "Fav";
    favourites[0].status.players = {ann, bot};
    favourites[1].entry = {"Silent", "1.2.3.5", "26000"};
    favourites[1].status.state = FavouriteState::NoAnswer;
    favourites[1].status.players = {ann};
    std::vector<FoundRow> found(1);
    found[0].where = {0x05060708, 27500};
    found[0].status.state = FavouriteState::Answered;
    found[0].status.server.hostName = "Found";
    found[0].status.players = {bot, ann};

    const std::vector<std::string> names = {"Ann", "Bot"};
    const std::vector<KnownServer> keptFavourites = KnownFromFavourites(favourites, kNow);
    ASSERT_EQ(keptFavourites.size(), 1u);
    EXPECT_EQ(keptFavourites[0].playerNames, names);
    const std::vector<KnownServer> keptFound = KnownFromFound(found, kNow);
    ASSERT_EQ(keptFound.size(), 1u);
    EXPECT_EQ(keptFound[0].playerNames, (std::vector<std::string>{"Bot", "Ann"}));

    const std::string favouritesBox =
        FriendsPlayingText({"ann"}, PlayingFromFavourites(favourites));
    EXPECT_NE(favouritesBox.find("tarnel://connect/1.2.3.4:26000/Fav\">Fav</a>"),
              std::string::npos);
    EXPECT_EQ(favouritesBox.find("1.2.3.5"), std::string::npos);
    const std::string foundBox = FriendsPlayingText({"ann"}, PlayingFromFound(found));
    EXPECT_NE(foundBox.find("tarnel://connect/5.6.7.8:27500/Found\">Found</a>"), std::string::npos);
}

}  // namespace
}  // namespace tarnel
