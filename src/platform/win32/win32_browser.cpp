// Browser navigation; see win32_browser.h.
#include "platform/win32/win32_browser.h"

#include <windows.h>
#include <shellapi.h>
#include <urlmon.h>

#include "platform/win32/owners.h"
#include "platform/win32/system_library.h"

namespace tarnel {

namespace {

std::wstring Widen(const std::string& text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

}  // namespace

// Where the hyperlink navigation declines an address (some systems do for local files), the
// shell's "open" reaches the same browser.
void Win32Browser::Navigate(const std::string& address) {
    ComInitialization com;
    auto navigate =
        SystemFunction<decltype(HlinkNavigateString)>("urlmon.dll", "HlinkNavigateString");
    if (navigate && SUCCEEDED(navigate(nullptr, Widen(address).c_str()))) {
        return;
    }
    if (auto open = SystemFunction<decltype(ShellExecuteA)>("shell32.dll", "ShellExecuteA")) {
        open(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

}  // namespace tarnel
