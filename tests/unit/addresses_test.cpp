#include "core/pages/addresses.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tarnel {
namespace {

TEST(StatusPageAddress, InsertsOrdinaryValuesAsTheyAreAndEncodesTheRest) {
    EXPECT_EQ(StatusPageAddress("192.168.0.10", "26000"),
              "http://status.tarnel.net/server.php?server=192.168.0.10&port=26000&refresh=18");
    EXPECT_EQ(StatusPageAddress("", ""),
              "http://status.tarnel.net/server.php?server=&port=&refresh=18");
    EXPECT_EQ(StatusPageAddress("a b&c", "<1>"),
              "http://status.tarnel.net/server.php?server=a%20b%26c&port=%3C1%3E&refresh=18");
    EXPECT_EQ(StatusPageAddress("1.2.3.4&refresh=0", "26000\"x"),
              "http://status.tarnel.net/server.php?server=1.2.3.4%26refresh%3D0&port=26000%22x"
              "&refresh=18");
}

TEST(FavouritesPageAddress, PutsTheServerDirectoryInAsTyped) {
    const struct {
        std::string serverDir;
        std::string address;
    } cases[] = {
        {"c:\\servers\\", "file://c:\\servers\\favourites.html"},
        {"C:\\My Servers\\a&b #1\\", "file://C:\\My Servers\\a&b #1\\favourites.html"},
        {"\\\\host\\share\\", "file://\\\\host\\share\\favourites.html"},
        {"c:\\servers", "file://c:\\serversfavourites.html"},
        {"", "file://favourites.html"},
        {"d:\\\xe9t\xe9\\", "file://d:\\\xe9t\xe9\\favourites.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FavouritesPageAddress(c.serverDir), c.address) << c.serverDir;
    }
}

TEST(FavouritesPageAddress, KeepsALongDirectoryWhole) {
    const std::string dir = "c:\\" + std::string(400, 'd') + "\\";
    EXPECT_EQ(FavouritesPageAddress(dir), "file://" + dir + "favourites.html");
}

// The internet shortcut shipped beside the program opens the same page as the tool button.
TEST(HomePageAddress, IsTheOneTheShippedShortcutOpens) {
    std::ifstream shortcut(TARNEL_ASSETS_DIR "/Tarnel.url", std::ios::binary);
    ASSERT_TRUE(shortcut) << TARNEL_ASSETS_DIR "/Tarnel.url";
    std::stringstream text;
    text << shortcut.rdbuf();
    EXPECT_NE(text.str().find("\nURL=" + std::string(kHomePageAddress) + "\r\n"), std::string::npos)
        << text.str();
}

}  // namespace
}  // namespace tarnel
