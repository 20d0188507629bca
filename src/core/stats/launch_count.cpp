// The launch statistics file: one section per server, named by its statistics key, holding the
// number of launches under "Connects".
#include "core/stats/launch_count.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace tarnel {

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Digits from `text` to its very end, in `base`; nothing when any other byte is left over.
template <typename Unsigned>
std::optional<Unsigned> WholeNumber(std::string_view text, int base) {
    Unsigned value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Up to 32 bits taken as the pattern of a signed integer, so "FFFFFFFF" is -1.
std::optional<std::int32_t> HexPattern(std::string_view digits) {
    const auto pattern = WholeNumber<std::uint32_t>(digits, 16);
    if (!pattern) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*pattern);
}

std::optional<std::int32_t> SignedDecimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    // from_chars takes no sign for an unsigned type, so "+-1" cannot slip through.
    const auto magnitude = WholeNumber<std::uint64_t>(text, 10);
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(kMin) : kMax;
    if (!magnitude || *magnitude > static_cast<std::uint64_t>(limit)) {
        return std::nullopt;
    }
    const auto value = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::string StatisticsKey(std::string_view ip, std::string_view port) {
    std::string key(ip);
    key += ':';
    key += port;
    return key;
}

bool IsStorableKey(std::string_view key) {
    return key.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::optional<std::int32_t> ParseLaunchCount(std::string_view text) {
    // The "0x" form is recognised on the stored text itself, before any blank is skipped.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return HexPattern(text.substr(2));
    }
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    if (!text.empty() && text.front() == '$') {
        return HexPattern(text.substr(1));
    }
    return SignedDecimal(text);
}

std::int32_t LaunchCountOr(std::string_view text, std::int32_t fallback) {
    return ParseLaunchCount(text).value_or(fallback);
}

std::string FormatLaunchCount(std::int32_t count) {
    return std::to_string(count);
}

std::int32_t NextLaunchCount(std::int32_t count) {
    return count == kMax ? count : count + 1;
}

}  // namespace tarnel
