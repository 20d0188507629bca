#include "core/shell/registration_removal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/shell/file_type_registration.h"

namespace tarnel {
namespace {

const std::string kProgram = "C:\\Program Files\\Tarnel\\tarnel.exe";

struct DataCase {
    const char* label;
    std::optional<RegistryData> found;
    RegistryData written;
    bool still;
};

TEST(StillAsWritten, TextsIgnoreTheCaseOfPlainLettersAndBytesMustMatch) {
    const RegistryBytes flags = {0x00, 0x00, 0x01, 0x00};
    const std::vector<DataCase> cases = {
        {"same text", std::string("Tarnel.server"), std::string("Tarnel.server"), true},
        {"other case", std::string("\"c:\\PROGRAM FILES\\tarnel\\TARNEL.EXE\" \"%1\""),
         std::string("\"C:\\Program Files\\Tarnel\\tarnel.exe\" \"%1\""), true},
        {"accented letters keep their case", std::string("C:\\\xc9t\xe9"),
         std::string("C:\\\xe9t\xe9"), false},
        {"another program", std::string("\"C:\\Other\\other.exe\" \"%1\""),
         std::string("\"C:\\Program Files\\Tarnel\\tarnel.exe\" \"%1\""), false},
        {"a longer text", std::string("Tarnel.server2"), std::string("Tarnel.server"), false},
        {"empty text", std::string(), std::string(), true},
        {"missing", std::nullopt, std::string(), false},
        {"same bytes", flags, flags, true},
        {"other bytes", RegistryBytes{0x00, 0x00, 0x00, 0x00}, flags, false},
        {"fewer bytes", RegistryBytes{0x00, 0x00, 0x01}, flags, false},
        {"bytes where a text was written", RegistryBytes{'.', 't', 'n'}, std::string(".tn"), false},
        {"text where bytes were written", std::string("\x01"), RegistryBytes{0x01}, false},
    };
    for (const DataCase& c : cases) {
        EXPECT_EQ(StillAsWritten(c.found, c.written), c.still) << c.label;
    }
}

TEST(RegistrationParts, TheFileTypeAndTheSchemeEachEndWithTheirOpenCommand) {
    const std::vector<RegistrationPart> parts = RegistrationParts(kProgram);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].OpenCommand().key, "Tarnel.server\\shell\\Open\\Command");
    EXPECT_EQ(parts[1].OpenCommand().key, "tarnel\\shell\\open\\command");
    for (const RegistrationPart& part : parts) {
        EXPECT_EQ(part.OpenCommand().valueName, "");
        EXPECT_EQ(std::get<std::string>(part.OpenCommand().data).rfind("\"" + kProgram + "\"", 0),
                  0u);
    }
}

TEST(KeysToRemove, AreThePartsKeysAndTheKeysAboveThemDeepestFirst) {
    const std::vector<RegistrationPart> parts = RegistrationParts(kProgram);
    const std::string shell = "Tarnel.server\\shell\\";
    const std::vector<std::string> fileType = {
        "MIME\\Database\\Content Type\\application/x-tarnel",
        shell + "Start Quake\\Command",
        shell + "Check Server\\Command",
        shell + "Edit Server\\Command",
        shell + "Bind to F1-key\\Command",
        shell + "Bind to F2-key\\Command",
        shell + "Bind to F3-key\\Command",
        shell + "Bind to F4-key\\Command",
        shell + "Bind to F5-key\\Command",
        shell + "Open\\Command",
        "MIME\\Database\\Content Type",
        shell + "Start Quake",
        shell + "Check Server",
        shell + "Edit Server",
        shell + "Bind to F1-key",
        shell + "Bind to F2-key",
        shell + "Bind to F3-key",
        shell + "Bind to F4-key",
        shell + "Bind to F5-key",
        shell + "Open",
        "MIME\\Database",
        "Tarnel.server\\shell",
        ".tn",
        "MIME",
        "Tarnel.server",
    };
    EXPECT_EQ(KeysToRemove(parts[0]), fileType);
    const std::vector<std::string> scheme = {"tarnel\\shell\\open\\command", "tarnel\\shell\\open",
                                             "tarnel\\DefaultIcon", "tarnel\\shell", "tarnel"};
    EXPECT_EQ(KeysToRemove(parts[1]), scheme);
}

}  // namespace
}  // namespace tarnel
