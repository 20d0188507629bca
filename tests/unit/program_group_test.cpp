#include "core/shell/program_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

TEST(ProgramGroupCommands, CreatesTheGroupThenAddsTheThreeItems) {
    const std::vector<std::string> expected = {
        "[CreateGroup(\"Tarnel\")]\r\n",
        "[AddItem(\"C:\\Tarnel\\tarnel.exe\",\"Tarnel v2.0\")]\r\n",
        "[AddItem(\"C:\\Tarnel\\Tarnel.url\",\"Tarnel web\")]\r\n",
        "[AddItem(\"D:\\servers\\favourites.html\",\"Tarnel favourites\")]\r\n",
    };
    EXPECT_EQ(ProgramGroupCommands("C:\\Tarnel\\tarnel.exe", "D:\\servers\\"), expected);
}

struct PlacesCase {
    std::string programPath;
    std::string serverDir;
    std::vector<std::string> items;  // the three AddItem commands
};

// Blanks, commas and brackets stay inside the quotes, and nothing is cut, however long.
TEST(ProgramGroupCommands, QuotesEveryPathWhole) {
    const std::string longDir = "C:\\" + std::string(600, 'd') + "\\";
    const std::vector<PlacesCase> cases = {
        {"C:\\Program Files (x86)\\Tarnel\\tarnel.exe",
         "C:\\Program Files (x86)\\Tarnel\\servers\\",
         {"[AddItem(\"C:\\Program Files (x86)\\Tarnel\\tarnel.exe\",\"Tarnel v2.0\")]\r\n",
          "[AddItem(\"C:\\Program Files (x86)\\Tarnel\\Tarnel.url\",\"Tarnel web\")]\r\n",
          "[AddItem(\"C:\\Program Files (x86)\\Tarnel\\servers\\favourites.html\","
          "\"Tarnel favourites\")]\r\n"}},
        {"C:\\Program Files\\Tarnel, v2\\tarnel.exe",
         "D:\\my servers, (all)\\",
         {"[AddItem(\"C:\\Program Files\\Tarnel, v2\\tarnel.exe\",\"Tarnel v2.0\")]\r\n",
          "[AddItem(\"C:\\Program Files\\Tarnel, v2\\Tarnel.url\",\"Tarnel web\")]\r\n",
          "[AddItem(\"D:\\my servers, (all)\\favourites.html\",\"Tarnel favourites\")]\r\n"}},
        {longDir + "tarnel.exe",
         longDir,
         {"[AddItem(\"" + longDir + "tarnel.exe\",\"Tarnel v2.0\")]\r\n",
          "[AddItem(\"" + longDir + "Tarnel.url\",\"Tarnel web\")]\r\n",
          "[AddItem(\"" + longDir + "favourites.html\",\"Tarnel favourites\")]\r\n"}},
        {"tarnel.exe",
         "",
         {"[AddItem(\"tarnel.exe\",\"Tarnel v2.0\")]\r\n",
          "[AddItem(\"Tarnel.url\",\"Tarnel web\")]\r\n",
          "[AddItem(\"favourites.html\",\"Tarnel favourites\")]\r\n"}},
    };
    for (const PlacesCase& places : cases) {
        const std::vector<std::string> commands =
            ProgramGroupCommands(places.programPath, places.serverDir);
        ASSERT_EQ(commands.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.end()), places.items)
            << places.programPath;
    }
}

TEST(ProgramGroupCommands, CreateGroupAndAddItemQuoteTheirArguments) {
    EXPECT_EQ(CreateGroupCommand("My, group (2)"), "[CreateGroup(\"My, group (2)\")]\r\n");
    EXPECT_EQ(AddItemCommand("", ""), "[AddItem(\"\",\"\")]\r\n");
}

}  // namespace
}  // namespace tarnel
