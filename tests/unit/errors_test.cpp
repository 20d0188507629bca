#include "core/text/errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarnel {
namespace {

TEST(IoErrorText, NamesTheKnownCodes) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {0, "I/O error 0"},
        {1, "I/O error 1"},
        {32, "I/O error 32"},
        {102, "I/O error 102"},
        {4294967295u, "I/O error 4294967295"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(IoErrorText(code), text) << code;
    }
}

TEST(IoError, CarriesItsCodeAndText) {
    const IoError error(32);
    EXPECT_EQ(error.Code(), 32u);
    EXPECT_STREQ(error.what(), "I/O error 32");
}

TEST(WriteError, NamesTheFile) {
    EXPECT_STREQ(WriteError("tnstat.ini").what(), "Unable to write to tnstat.ini");
}

TEST(RegistryWriteError, NamesTheValueInQuotes) {
    EXPECT_STREQ(RegistryWriteError("EditFlags").what(), "Failed to set data for 'EditFlags'");
    EXPECT_STREQ(RegistryWriteError("").what(), "Failed to set data for ''");
}

TEST(ErrorReportText, AddsAFullStopAfterCharactersThatSortAfterIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"Unable to write to tnstat.ini", "Unable to write to tnstat.ini."},
        {"Failed to set data for 'x'", "Failed to set data for 'x'"},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"a-", "a-"},
        {"a ", "a "},
        {"c:\\dir/", "c:\\dir/."},
        {"caf\xe9", "caf\xe9."},
    };
    for (const auto& [message, text] : cases) {
        EXPECT_EQ(ErrorReportText(message), text) << message;
    }
}

}  // namespace
}  // namespace tarnel
