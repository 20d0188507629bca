// The launch statistics file: one section per server, named by its statistics key, holding the
// number of launches under "Connects".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

inline constexpr const char* kStatisticsFile = "tnstat.ini";
inline constexpr const char* kConnectsKey = "Connects";

// Ip + ":" + Port, exactly as read.
std::string StatisticsKey(std::string_view ip, std::string_view port);

// False for a key that the INI file cannot hold as one section name (one with a line break or a
// NUL byte): writing it would add lines of its own to the file.
bool IsStorableKey(std::string_view key);

// A stored count: leading blanks, then an optional sign and decimal digits, or "$" (or a leading
// "0x") and hexadecimal digits taken as a 32-bit pattern. Anything else is no number.
std::optional<std::int32_t> ParseLaunchCount(std::string_view text);

std::int32_t LaunchCountOr(std::string_view text, std::int32_t fallback);

std::string FormatLaunchCount(std::int32_t count);

// One launch more; a count at the top of the range stays there instead of wrapping round.
std::int32_t NextLaunchCount(std::int32_t count);

}  // namespace tarnel
