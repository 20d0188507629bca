// Browser navigation; see win32_browser.h.
#include "platform/win32/win32_browser.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/code_page.h"
#include "platform/win32/owners.h"
#include "platform/win32/system_library.h"

namespace tarnel {

// The shell's "open" reaches the user's default browser, as any link in Windows does. A shell
// extension may take over the address, and those want COM on the calling thread.
void Win32Browser::Navigate(const std::string& address) {
    ComInitialization com;
    if (auto open = SystemFunction<decltype(ShellExecuteW)>("shell32.dll", "ShellExecuteW")) {
        open(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

}  // namespace tarnel
