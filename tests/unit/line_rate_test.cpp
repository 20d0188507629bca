#include "core/servers/line_rate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnel {
namespace {

TEST(LineRateTest, TheSettingInKilobitsWithinItsBoundsOrTheHomeLine) {
    const struct {
        std::optional<std::string> value;
        std::size_t bytesPerSecond;
    } cases[] = {
        {std::nullopt, 1'000'000},
        {std::string("8000"), 1'000'000},
        {std::string("1000"), 125'000},
        {std::string("100"), 32'000},              // the lowest
        {std::string("20000000"), 1'250'000'000},  // the highest
        {std::string(""), 1'000'000},
        {std::string("8 Mbit"), 1'000'000},
        {std::string("-1000"), 1'000'000},
        {std::string("99999999999999999999"), 1'000'000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineBytesPerSecond(c.value), c.bytesPerSecond) << c.value.value_or("(absent)");
    }
}

}  // namespace
}  // namespace tarnel
