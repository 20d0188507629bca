// The rate the user's line brings answers down at, from the settings: the sweep paces its
// requests so that their answers never queue at the line.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace tarnel {

inline constexpr const char* kDownloadKey = "Download kbit/s";
// A home line of today, where the setting is absent or no number.
inline constexpr std::size_t kDefaultDownloadKbit = 8000;
// Below this no sweep would end in its time; above it the pace is the machine's, not the line's.
inline constexpr std::size_t kLowestDownloadKbit = 256;
inline constexpr std::size_t kHighestDownloadKbit = 10'000'000;

inline constexpr std::size_t kDefaultLineBytesPerSecond = kDefaultDownloadKbit * 1000 / 8;

// Bytes a second: the value in kbit/s (decimal digits only), kept within the bounds.
std::size_t LineBytesPerSecond(const std::optional<std::string>& downloadKbit);

}  // namespace tarnel
