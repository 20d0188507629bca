// The names Windows keeps for devices; see device_names.h.
#include "core/startup/device_names.h"

#include <array>

#include "core/text/ascii.h"

namespace tarnel {

namespace {

// COM and LPT take the superscript digits as well, in Latin-1 or in UTF-8.
bool IsPortDigit(std::string_view digit) {
    static constexpr std::array<std::string_view, 6> kSuperscripts = {
        "\xB9", "\xB2", "\xB3", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') {
        return true;
    }
    for (const std::string_view superscript : kSuperscripts) {
        if (digit == superscript) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The system reads the name up to its first '.' or ':', without the blanks at its end.
bool IsDeviceName(std::string_view fileName) {
    std::string_view stem = fileName.substr(0, fileName.find_first_of(".:"));
    while (!stem.empty() && stem.back() == ' ') {
        stem.remove_suffix(1);
    }
    static constexpr std::array<std::string_view, 6> kDevices = {"con", "prn",    "aux",
                                                                 "nul", "conin$", "conout$"};
    for (const std::string_view device : kDevices) {
        if (EqualAsciiNoCase(stem, device)) {
            return true;
        }
    }
    return stem.size() >= 4 &&
           (EqualAsciiNoCase(stem.substr(0, 3), "com") ||
            EqualAsciiNoCase(stem.substr(0, 3), "lpt")) &&
           IsPortDigit(stem.substr(3));
}

// A drive's letter and colon before the name ("C:COM1") are no part of it.
bool IsDevicePath(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    if (name.size() >= 2 && name[1] == ':' && AsciiLower(name[0]) >= 'a' &&
        AsciiLower(name[0]) <= 'z') {
        name.remove_prefix(2);
    }
    return IsDeviceName(name);
}

}  // namespace tarnel
