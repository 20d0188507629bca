// Date and time texts in UTF-8 through GetDateFormatW and GetTimeFormatW, each reading the clock
// itself; see win32_clock.h.
#include "platform/win32/win32_clock.h"

#include <windows.h>

#include "platform/win32/code_page.h"

namespace tarnel {

namespace {

// Both calls report the size they need, terminator included, when given no buffer; each reads
// the clock itself. A refused call gives the empty text.
template <class Format>
std::string Formatted(Format format) {
    const int size = format(nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring text(std::size_t(size), L'\0');
    const int got = format(&text[0], size);
    text.resize(got > 0 ? std::size_t(got - 1) : 0);
    return Utf8(text);
}

}  // namespace

std::string Win32Clock::Date() {
    return Formatted([](wchar_t* buffer, int size) {
        return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer, size);
    });
}

std::string Win32Clock::Time() {
    return Formatted([](wchar_t* buffer, int size) {
        return GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, size);
    });
}

// FILETIME counts 100 ns steps from 1601.
std::int64_t Win32Clock::UnixSeconds() {
    constexpr std::int64_t kFrom1601To1970 = 11644473600;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return std::int64_t(ticks / 10000000) - kFrom1601To1970;
}

}  // namespace tarnel
