// Conversions between UTF-8, UTF-16 and the ANSI code page; see code_page.h.
#include "platform/win32/code_page.h"

#include <windows.h>

#include "core/text/unicode.h"

namespace tarnel {

std::wstring Wide(std::string_view utf8) {
    const std::optional<std::u16string> wide = Utf8ToUtf16(utf8);
    return wide ? std::wstring(wide->begin(), wide->end()) : std::wstring();
}

std::string Utf8(std::wstring_view wide) {
    const std::u16string units(wide.begin(), wide.end());
    return Utf16ToUtf8(units).value_or(std::string());
}

// A system whose ANSI code page is UTF-8 takes neither the flag nor a default character, and every
// text fits it.
std::optional<std::string> Win32CodePage::Encode(std::string_view utf8) const {
    if (GetACP() == CP_UTF8) {
        return std::string(utf8);
    }
    const std::wstring wide = Wide(utf8);
    if (wide.empty()) {
        return utf8.empty() ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    BOOL missing = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                           int(wide.size()), nullptr, 0, nullptr, &missing);
    if (length <= 0 || missing) {
        return std::nullopt;
    }
    std::string ansi(std::size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), &ansi[0],
                        length, nullptr, &missing);
    // Without best fit a character may still map to a byte that reads back as another one.
    if (missing || Decode(ansi) != utf8) {
        return std::nullopt;
    }
    return ansi;
}

std::string Win32CodePage::Decode(std::string_view ansi) const {
    if (ansi.empty()) {
        return std::string();
    }
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    if (length <= 0) {
        return std::string();
    }
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), &wide[0], length);
    return Utf8(wide);
}

bool Win32CodePage::DoubleByte() const {
    const UINT codePage = GetACP();
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

std::optional<std::string> Win32CodePage::DecodeExactly(std::string_view ansi) const {
    if (ansi.empty()) {
        return std::string();
    }
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(),
                                           int(ansi.size()), nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), int(ansi.size()), &wide[0],
                        length);
    return Utf8(wide);
}

}  // namespace tarnel

namespace tarnel {

bool IsAnsiLeadByte(char byte) {
    return IsDBCSLeadByte(static_cast<BYTE>(byte)) != FALSE;
}

}  // namespace tarnel
