#include "core/stats/launch_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(ParseLaunchCount, ReadsDecimalAndHexadecimalCounts) {
    struct CountCase {
        std::string text;
        std::optional<std::int32_t> count;
    };
    const std::vector<CountCase> cases = {
        {"0", 0},
        {"5", 5},
        {"-1", -1},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"00000000000000000000001", 1},
        {"   12", 12},
        {" -3", -3},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"\t5", std::nullopt},
        {"letters", std::nullopt},
        {"5x", std::nullopt},
        {"1.0", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"- 1", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
        // "$" and hexadecimal digits: the 32-bit pattern.
        {"$1F", 31},
        {"$ff", 255},
        {"  $10", 16},
        {"$7FFFFFFF", kMax},
        {"$80000000", kMin},
        {"$FFFFFFFF", -1},
        {"$00000000FF", 255},
        {"$100000000", std::nullopt},
        {"$", std::nullopt},
        {"$G", std::nullopt},
        {"$1 ", std::nullopt},
        {"-$10", std::nullopt},
        {"$-1", std::nullopt},
        // A leading "0x" stands for "$" when something follows it.
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x0", 0},
        {"0xFFFFFFFF", -1},
        {"0x100000000", std::nullopt},
        {"0x", std::nullopt},
        {"0X", std::nullopt},
        {"0xG", std::nullopt},
        {"0x 1", std::nullopt},
        {"0x-1", std::nullopt},
        {"0x$1", std::nullopt},
        {" 0x1F", std::nullopt},
        {"00x1", std::nullopt},
        {"1x1", std::nullopt},
    };
    for (const auto& [text, count] : cases) {
        EXPECT_EQ(ParseLaunchCount(text), count) << "[" << text << "]";
    }
}

TEST(LaunchCountOr, FallsBackOnlyWhenThereIsNoNumber) {
    EXPECT_EQ(LaunchCountOr("letters", -1), -1);
    EXPECT_EQ(LaunchCountOr("", 0), 0);
    EXPECT_EQ(LaunchCountOr("5", -1), 5);
    EXPECT_EQ(LaunchCountOr("0", -1), 0);
}

TEST(FormatLaunchCount, WritesPlainDecimal) {
    EXPECT_EQ(FormatLaunchCount(0), "0");
    EXPECT_EQ(FormatLaunchCount(32), "32");
    EXPECT_EQ(FormatLaunchCount(-1), "-1");
    EXPECT_EQ(FormatLaunchCount(kMax), "2147483647");
    EXPECT_EQ(FormatLaunchCount(kMin), "-2147483648");
}

TEST(NextLaunchCount, AddsOneAndStopsAtTheTop) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {0, 1}, {-1, 0}, {31, 32}, {kMax - 1, kMax}, {kMax, kMax}, {kMin, kMin + 1},
    };
    for (const auto& [count, next] : cases) {
        EXPECT_EQ(NextLaunchCount(count), next) << count;
    }
}

TEST(StatisticsKey, JoinsIpAndPortAsRead) {
    EXPECT_EQ(StatisticsKey("192.168.0.10", "26000"), "192.168.0.10:26000");
    EXPECT_EQ(StatisticsKey("", ""), ":");
    EXPECT_EQ(StatisticsKey(" Host ", " 26000"), " Host : 26000");
}

TEST(IsStorableKey, RefusesLineBreaksAndNul) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {":", true},
        {"192.168.0.10:26000", true},
        {"[a]=b;c:\xff", true},
        {"a\r:1", false},
        {"a:\n1", false},
        {std::string("a\0:1", 4), false},
    };
    for (const auto& [key, storable] : cases) {
        EXPECT_EQ(IsStorableKey(key), storable) << key;
    }
}

}  // namespace
}  // namespace tarnel
