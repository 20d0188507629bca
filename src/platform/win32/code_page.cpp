// Conversions between UTF-8 and the ANSI code page through UTF-16; see code_page.h.
#include "platform/win32/code_page.h"

#include <windows.h>

namespace tarnel {

namespace {

std::wstring Wide(UINT codePage, std::string_view text) {
    if (text.empty()) {
        return std::wstring();
    }
    const int length = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

// Without best fit: a full-width quote or semicolon must not come out as '"' or ';'. A system
// whose ANSI code page is UTF-8 takes neither the flag nor a default character.
std::string Narrow(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) {
        return std::string();
    }
    const bool utf8 = codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8);
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* missing = utf8 ? nullptr : "?";
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), nullptr,
                                           0, missing, nullptr);
    if (length <= 0) {
        return std::string();
    }
    std::string narrow(std::size_t(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), &narrow[0], length, missing,
                        nullptr);
    return narrow;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    return Narrow(CP_ACP, Wide(CP_UTF8, utf8));
}

std::string AnsiToUtf8(std::string_view ansi) {
    return Narrow(CP_UTF8, Wide(CP_ACP, ansi));
}

}  // namespace tarnel

namespace tarnel {

bool IsAnsiLeadByte(char byte) {
    return IsDBCSLeadByte(static_cast<BYTE>(byte)) != FALSE;
}

}  // namespace tarnel
