#include "core/shell/file_type_registration.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace tarnel {
namespace {

struct Row {
    std::string key;
    std::string valueName;
    std::string text;
};

// The registration's string rows, in order, with the binary row left out.
std::vector<Row> StringRows(const std::vector<RegistryWrite>& writes) {
    std::vector<Row> rows;
    for (const RegistryWrite& write : writes) {
        if (const auto* text = std::get_if<std::string>(&write.data)) {
            rows.push_back({write.key, write.valueName, *text});
        }
    }
    return rows;
}

bool operator==(const Row& a, const Row& b) {
    return a.key == b.key && a.valueName == b.valueName && a.text == b.text;
}

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.key << " [" << row.valueName << "] = " << row.text;
}

TEST(FileTypeRegistration, ListsTheWritesInOrderWithQuotedCommands) {
    const std::string program = "C:\\Program Files\\Tarnel\\tarnel.exe";
    const std::string command = "\"C:\\Program Files\\Tarnel\\tarnel.exe\" \"%1\"";
    const std::string shell = "Tarnel.server\\shell\\";
    const std::vector<Row> expected = {
        {".tn", "", "Tarnel.server"},
        {".tn", "Content Type", "application/x-tarnel"},
        {"MIME\\Database\\Content Type\\application/x-tarnel", "Extension", ".tn"},
        {"Tarnel.server", "", "Tarnel server"},
        {shell + "Start Quake\\Command", "", command + " /N"},
        {shell + "Check Server\\Command", "", command + " /C"},
        {shell + "Edit Server\\Command", "", command + " /E"},
        {shell + "Bind to F1-key\\Command", "", command + " /F1"},
        {shell + "Bind to F2-key\\Command", "", command + " /F2"},
        {shell + "Bind to F3-key\\Command", "", command + " /F3"},
        {shell + "Bind to F4-key\\Command", "", command + " /F4"},
        {shell + "Bind to F5-key\\Command", "", command + " /F5"},
        {shell + "Open", "", "Play Quake on server!"},
        {shell + "Open\\Command", "", command},
        {"tarnel", "", "URL:Tarnel server link"},
        {"tarnel", "URL Protocol", ""},
        {"tarnel\\DefaultIcon", "", program + ",0"},
        {"tarnel\\shell\\open\\command", "", "\"C:\\Program Files\\Tarnel\\tarnel.exe\" /U \"%1\""},
    };
    const std::vector<RegistryWrite> writes = FileTypeRegistration(program);
    ASSERT_EQ(writes.size(), 19u);
    EXPECT_EQ(StringRows(writes), expected);
}

TEST(FileTypeRegistration, EditFlagsAreFourBinaryBytesAfterTheClassName) {
    const std::vector<RegistryWrite> writes = FileTypeRegistration("C:\\tarnel.exe");
    ASSERT_EQ(writes.size(), 19u);
    const RegistryWrite& flags = writes[4];
    EXPECT_EQ(flags.key, "Tarnel.server");
    EXPECT_EQ(flags.valueName, "EditFlags");
    ASSERT_TRUE(std::holds_alternative<RegistryBytes>(flags.data));
    EXPECT_EQ(std::get<RegistryBytes>(flags.data), (RegistryBytes{0x00, 0x00, 0x01, 0x00}));
}

// Whatever the path holds, it reaches all nine file commands whole, between its own quotation
// marks, and the link's command and icon as well.
TEST(FileTypeRegistration, CommandsCarryThePathWhole) {
    const std::vector<std::string> paths = {
        "C:\\tarnel.exe",
        "C:\\Games, old\\tarnel (2).exe",
        "\\\\host\\share\\tarnel.exe",
        "C:\\" + std::string(600, 'x') + "\\tarnel.exe",
    };
    const std::string commandKey = "\\Command";
    for (const std::string& path : paths) {
        const std::string start = "\"" + path + "\" \"%1\"";
        int commands = 0;
        for (const Row& row : StringRows(FileTypeRegistration(path))) {
            if (row.key.size() > commandKey.size() &&
                row.key.compare(row.key.size() - commandKey.size(), std::string::npos,
                                commandKey) == 0) {
                ++commands;
                EXPECT_EQ(row.text.substr(0, start.size()), start) << row;
            }
        }
        EXPECT_EQ(commands, 9) << path;
        const std::vector<Row> link = {
            {"tarnel\\DefaultIcon", "", path + ",0"},
            {"tarnel\\shell\\open\\command", "", "\"" + path + "\" /U \"%1\""},
        };
        const std::vector<Row> rows = StringRows(FileTypeRegistration(path));
        EXPECT_EQ(std::vector<Row>(rows.end() - 2, rows.end()), link) << path;
    }
}

}  // namespace
}  // namespace tarnel
